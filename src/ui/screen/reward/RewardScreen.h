#pragma once

#include <memory>
#include <optional>

#include "platform/controls/ListCell.h"
#include "platform/runtime/Signal.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class ui_Rewards;

// The rewards tab: the vendors' discount offers the player can buy with reward points,
// in the order of their ids as text, and the way to the codes bought so far. Coming
// back, the list stands where it stood when an offer was picked.
class RewardScreen : public GameMenuScreen {
public:
    RewardScreen();
    explicit RewardScreen(std::shared_ptr<ui_Rewards> layout);
    ~RewardScreen() override;

    static RewardScreen& Show();
    static RewardScreen* Hide();
    static RewardScreen& Get();

    void onShow() override;
    void onHide() override;

    const std::shared_ptr<ui_Rewards>& layout() const { return mAsset; }
    double lastPosition() const { return mLastPosition; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<RewardScreen>();
    }

private:
    void setupListData();
    void onChange();
    void onRendererAdd(platform::controls::ListCell& cell);
    void onHistoryClick();
    static void OnHistoryReloaded();

    std::shared_ptr<ui_Rewards> mAsset;
    double mLastPosition = 0;
    platform::Signal<>::Id mChangeHook = 0;
    platform::Signal<platform::controls::ListCell&>::Id mRendererAddHook = 0;
};

}  // namespace tulvane
