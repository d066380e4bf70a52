#pragma once

#include "framework/graphics/ui_mobile/GpuUiManager.h"

namespace tulvane {

// The game's UI manager.
class GameUiManager : public GpuUiManager {
    TULVANE_SINGLETON(GameUiManager, GpuUiManager)

public:
    explicit GameUiManager(Token token) : GpuUiManager(token) {}
    static GameUiManager& Get() { return Singleton::GetIfExists<GameUiManager>(); }
};

}  // namespace tulvane
