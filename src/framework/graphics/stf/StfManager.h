#pragma once

#include <string>

#include "framework/core/Singleton.h"

namespace tulvane {

// The registry of loaded asset packages. Until packages are read, it holds none.
class StfManager : public Singleton {
    TULVANE_SINGLETON(StfManager, Singleton)

public:
    explicit StfManager(Token token) : Singleton(token) {}
    static StfManager& Get() { return Singleton::Get<StfManager>(); }

    // Whether a package object exists for the key.
    virtual bool isLoaded(const std::string& /*key*/) const { return false; }
};

}  // namespace tulvane
