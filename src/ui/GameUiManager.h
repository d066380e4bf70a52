#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/GpuUiManager.h"

namespace tulvane {

// The game's UI manager: five UI layers inside GPU layer 2, layer 1 by default.
class GameUiManager : public GpuUiManager {
    TULVANE_SINGLETON(GameUiManager, GpuUiManager)

public:
    static constexpr int LAYER_HUD_BOTTOM = 0;
    static constexpr int LAYER_GAME = 1;
    static constexpr int LAYER_HUD_TOP = 2;
    static constexpr int LAYER_POPUP_OVER = 3;
    static constexpr int LAYER_TOP = 4;

    explicit GameUiManager(Token token) : GpuUiManager(token) { setDefaultLayer(LAYER_GAME); }
    static GameUiManager& Get() { return Singleton::GetIfExists<GameUiManager>(); }

    // The start-up calls it with GPU layer 2 once the GPU stage is ready.
    void setup(LayerPtr container) { layerSetup(std::move(container), LAYER_NUM, LAYER_GAME); }
    // Takes the pre-game screens off.
    void startGame();
    // Pauses saving, sets the error state and takes the pre-game screens off.
    void showErrorPopup(const std::string& message = "") override;

private:
    static constexpr int LAYER_NUM = 5;
};

}  // namespace tulvane
