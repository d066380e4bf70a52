/*
 * Names the resources the game may request and declares them to ResourceManager, whose lookups
 * refuse other keys.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resource/ResourceManager.h"

namespace tulvane {

// The game's embedded resources.
class GameResourceManager : public ResourceManager {
    TULVANE_SINGLETON(GameResourceManager, ResourceManager)

public:
    static inline const std::string LOGO_SPLASH = "logo_splash";
    static inline const std::string LOGO_SPLASH_MOBILE = "logo_splash_mobile";
    static inline const std::string LOADING_SCREEN = "loadingScreen_stf";

    explicit GameResourceManager(Token token) : ResourceManager(token) {}
    static GameResourceManager& Get() { return Singleton::GetIfExists<GameResourceManager>(); }

protected:
    // The views point into the static strings above, so they stay valid after the return. A new
    // resource must be added here as well as named.
    std::vector<std::string_view> declaredResources() const override {
        return {LOGO_SPLASH, LOGO_SPLASH_MOBILE, LOADING_SCREEN};
    }
};

}  // namespace tulvane
