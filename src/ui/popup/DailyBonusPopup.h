#pragma once

#include <memory>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class ui_DailyBonusPopup;

// Announces the daily bonus. Its check credits the bonus before it shows; closing it
// credits nothing more. The close callback runs once the popup has animated out.
class DailyBonusPopup : public AnimatedGpuUiComponent {
public:
    DailyBonusPopup();
    ~DailyBonusPopup() override;

    // Whether the bonus was credited and the popup shown; when it was not, the close
    // callback never runs.
    static bool CheckShow(Callback closeCallback = nullptr);

    void setup(Callback closeCallback);
    void onShow() override;

    const std::shared_ptr<ui_DailyBonusPopup>& layout() const { return mAsset; }

private:
    explicit DailyBonusPopup(std::shared_ptr<ui_DailyBonusPopup> asset);
    void onContinue();
    void onOutDone();

    Callback mCloseCallback;
    std::shared_ptr<ui_DailyBonusPopup> mAsset;
};

}  // namespace tulvane
