/*
 * Extends the game's resource list with one more key, so the lookups inherited from
 * ResourceManager accept it too.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resource/GameResourceManager.h"

namespace tulvane {

// The device build's resources: the game's plus the launch parameters.
class GameResourceManagerMobile : public GameResourceManager {
    TULVANE_SINGLETON(GameResourceManagerMobile, GameResourceManager)

public:
    static inline const std::string LOADPARAMS = "loadParams";

    explicit GameResourceManagerMobile(Token token) : GameResourceManager(token) {}
    static GameResourceManagerMobile& Get() { return Singleton::Get<GameResourceManagerMobile>(); }

protected:
    // Starts from the parent's list, so a key added there is accepted here as well. The added view
    // refers to a static string and outlives the call.
    std::vector<std::string_view> declaredResources() const override {
        auto declared = GameResourceManager::declaredResources();
        declared.push_back(LOADPARAMS);
        return declared;
    }
};

}  // namespace tulvane
