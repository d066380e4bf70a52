#pragma once

#include "framework/data/DataManager.h"

namespace tulvane {

// The game's player-data store.
class GameDataManager : public DataManager {
    TULVANE_SINGLETON(GameDataManager, DataManager)

  public:
    explicit GameDataManager(Token token) : DataManager(token) {}
    static GameDataManager& Get() { return Singleton::GetIfExists<GameDataManager>(); }
};

}  // namespace tulvane
