#pragma once

#include "ui/GameUiManager.h"

namespace tulvane {

// The device variant of the game's UI manager.
class GameUiManagerMobile : public GameUiManager {
    TULVANE_SINGLETON(GameUiManagerMobile, GameUiManager)

public:
    explicit GameUiManagerMobile(Token token) : GameUiManager(token) {}
    static GameUiManagerMobile& Get() { return Singleton::Get<GameUiManagerMobile>(); }
};

}  // namespace tulvane
