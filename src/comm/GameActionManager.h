#pragma once

#include "framework/comm/ActionManager.h"

namespace tulvane {

// The game's actions.
class GameActionManager : public ActionManager {
    TULVANE_SINGLETON(GameActionManager, ActionManager)

  public:
    explicit GameActionManager(Token token) : ActionManager(token) {}
    static GameActionManager& Get() { return Singleton::GetIfExists<GameActionManager>(); }
};

}  // namespace tulvane
