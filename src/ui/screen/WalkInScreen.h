#pragma once

#include <memory>
#include <optional>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class playui_Client;

// The walk-in clients who are waiting, oldest first, with the count out of the maximum
// and the time until the next one; reached from the story map, Back leads to it. While
// shown it makes the walk-in records the count calls for, once a second.
class WalkInScreen : public GameMenuScreen {
public:
    WalkInScreen();
    explicit WalkInScreen(std::shared_ptr<playui_Client> layout);
    ~WalkInScreen() override;

    static WalkInScreen& Show();
    static WalkInScreen* Hide();
    static WalkInScreen& Get();

    void onShow() override;
    void onHide() override;
    // The player's walk-ins anew, at the scroll position the list stands on.
    void setupListData();

    const std::shared_ptr<playui_Client>& layout() const { return mAsset; }
    const AnimatedClipController& timerAnimator() const { return *mTimerAnimator; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<WalkInScreen>();
    }

private:
    void refresh();
    void update(bool first);
    // Nothing selects rows of the list, so nothing calls this.
    void onClientSelected();

    bool mFull = false;
    std::shared_ptr<playui_Client> mAsset;
    std::unique_ptr<AnimatedClipController> mTimerAnimator;
    Callback mSecondHook;
};

}  // namespace tulvane
