#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The loader of the read-only game data.
class StaticDataManager : public Singleton {
    TULVANE_SINGLETON(StaticDataManager, Singleton)

public:
    explicit StaticDataManager(Token token) : Singleton(token) {}
    static StaticDataManager& Get() { return Singleton::GetIfExists<StaticDataManager>(); }
};

}  // namespace tulvane
