#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "play/ClientLineView.h"

namespace tulvane {

// The panels of the speed game as its controller drives them: the product list, the
// countdown, the hint of the wanted tag, a pick's result panel, the clock of the play
// HUD and the speed tip.
class SpeedViews : public ClientLineView {
public:
    static inline const std::string ANIM_READY = "ready";
    static inline const std::string ANIM_GO = "go";
    static inline const std::string ANIM_WRONG = "wrong";
    static inline const std::string ANIM_CORRECT = "correct";

    // A tap picks at once: `select` is called with the product id.
    virtual void setupProductList(const std::string& category,
                                  const std::vector<std::string>& products, Callback select) = 0;
    virtual void showProductList() = 0;
    virtual void hideProductList() = 0;
    virtual void updateProductList() = 0;

    // `onEnd` runs once the animation has ended and the countdown has hidden itself.
    virtual void showCountDown(const std::string& anim, Callback onEnd, double seconds) = 0;
    virtual void hideCountDown() = 0;

    virtual void showHint() = 0;
    virtual void hideHint() = 0;
    virtual void setupHint(const std::string& category, const std::string& tag) = 0;

    // `onClose` is the continue button.
    virtual void showProductResults(const std::string& tag, const std::string& product,
                                    Callback onClose) = 0;
    virtual void hideProductResults() = 0;

    virtual void updateSpeed(std::int32_t round, std::int32_t seconds) = 0;
    // Shows the speed tip until the player has closed it once and then calls `onClose`;
    // false, calling nothing, when the tip was closed before.
    virtual bool checkShowSpeedTip(Callback onClose) = 0;
};

}  // namespace tulvane
