#pragma once

#include <memory>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class ui_DebugMenu;

// Shortcuts for developers and testers that change the player's record directly:
// currencies, a level, the current story step, walk-ins, and a reset of the story,
// level and currencies. Every change is an ordinary change of the records, saved like
// any other. Only for developer or test mode.
class DebugPopup : public AnimatedGpuUiComponent {
public:
    DebugPopup();
    explicit DebugPopup(std::shared_ptr<ui_DebugMenu> layout);
    ~DebugPopup() override;

    static DebugPopup& Show();
    static DebugPopup& Get();

    void onShow() override;

    const std::shared_ptr<ui_DebugMenu>& layout() const { return mAsset; }

private:
    void close();
    void onClose();
    void onCurrencies();
    void onGainLevel();
    void onWinStoryStep();
    void onWalkIn();
    void onClearWalkIns();
    void onResetData();
    void resetConfirmed();

    std::shared_ptr<ui_DebugMenu> mAsset;
};

}  // namespace tulvane
