#pragma once

#include "framework/data/StaticDataManager.h"

namespace tulvane {

// The game's read-only data.
class GameStaticDataManager : public StaticDataManager {
    TULVANE_SINGLETON(GameStaticDataManager, StaticDataManager)

public:
    explicit GameStaticDataManager(Token token) : StaticDataManager(token) {}
    static GameStaticDataManager& Get() { return Singleton::GetIfExists<GameStaticDataManager>(); }
};

}  // namespace tulvane
