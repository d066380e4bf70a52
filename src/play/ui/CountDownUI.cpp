/*
 * Plays a labelled countdown animation on the upper popup layer, optionally with a number of
 * seconds, and tells the caller when it has ended. Show passes its arguments to play, which stores
 * the callback and starts the animation; ended then hands control back. There is one pending
 * callback for the shared component, so a new Show replaces it and Hide discards it.
 */
#include "play/ui/CountDownUI.h"

#include <cmath>
#include <cstdio>

#include "ui/GameUiManager.h"

namespace tulvane {

CountDownUI::CountDownUI() : CountDownUI(std::make_shared<playui_CountDown>(false, true)) {}

CountDownUI::CountDownUI(std::shared_ptr<playui_CountDown> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_CountDownCenterGroup_mcContent),
      mLayout(std::move(layout)) {}

CountDownUI& CountDownUI::Show(const std::string& anim, Callback callback, double seconds) {
    // Shown again, it comes on top of its layer.
    auto& countDown = GameUiManager::Get().show<CountDownUI>(GameUiManager::LAYER_POPUP_OVER);
    countDown.play(anim, std::move(callback), seconds);
    return countDown;
}

void CountDownUI::Hide() {
    auto& countDown = Get();
    // Cleared before hiding, so a countdown taken away early does not trigger the caller's next
    // step.
    countDown.mEndCallback = Callback();
    countDown.hideFromUiManager();
}

CountDownUI& CountDownUI::Get() {
    return GameUiManager::Get().getComponent<CountDownUI>();
}

// Whole values lose the decimal: 5 gives "5s", 2.5 gives "2.5s" and -3 gives "-3s".
std::string CountDownUI::SecondsText(double seconds) {
    char text[32];
    if (seconds == std::floor(seconds))
        std::snprintf(text, sizeof text, "%.0fs", seconds);
    else
        std::snprintf(text, sizeof text, "%.1fs", seconds);
    return text;
}

void CountDownUI::play(const std::string& anim, Callback callback, double seconds) {
    mEndCallback = std::move(callback);
    // Zero means no number: both labels are hidden. Otherwise both get the same text, whichever
    // the animation shows.
    const bool showValue = seconds != 0;
    for (const auto& value : {mLayout->mc0_CountDownCenterGroup_mcContent_mcTimeCorrect_txtValue,
                              mLayout->mc0_CountDownCenterGroup_mcContent_mcTimeWrong_txtValue}) {
        value->setVisible(showValue);
        if (showValue) value->setText(SecondsText(seconds));
    }
    playAnim(anim, Callback::Member(this, &CountDownUI::ended), true);
}

void CountDownUI::ended() {
    // Copied and cleared before the call, because the callback may show the next countdown, whose
    // own callback would be wiped if clearing came afterwards.
    const Callback callback = mEndCallback;
    mEndCallback = Callback();
    if (callback) callback.invoke();
}

}  // namespace tulvane
