#pragma once

#include <string>

#include "framework/comm/PackageRegistry.h"

namespace tulvane {

// The registry of loaded asset packages. Until packages are read, it holds none.
class StfManager : public PackageRegistry {
    TULVANE_SINGLETON(StfManager, PackageRegistry)

public:
    explicit StfManager(Token token) : PackageRegistry(token) {}
    static StfManager& Get() { return Singleton::Get<StfManager>(); }

    // Whether a package object exists for the key.
    bool isLoaded(const std::string& /*key*/) const override { return false; }
};

}  // namespace tulvane
