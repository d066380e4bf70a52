#pragma once

#include <string>

#include "resource/GameResourceManager.h"

namespace tulvane {

// The device build's resources: the game's plus the launch parameters.
class GameResourceManagerMobile : public GameResourceManager {
    TULVANE_SINGLETON(GameResourceManagerMobile, GameResourceManager)

public:
    static inline const std::string LOADPARAMS = "loadParams";

    explicit GameResourceManagerMobile(Token token) : GameResourceManager(token) {}
    static GameResourceManagerMobile& Get() { return Singleton::Get<GameResourceManagerMobile>(); }
};

}  // namespace tulvane
