#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/datatypes/Instance.h"
#include "play/speed/SpeedViews.h"

namespace tulvane {

// The speed game's views over its panels: the product list (a tap picks at once), the
// countdown, the hint and the pick's result; the client's lines, the clock and the tip
// go to the client, the HUD and the shell.
class SpeedPlayViews : public SpeedViews, public Instance {
public:
    static inline const std::string TIPS_PACKAGE = "newUserFlow_stf";

    void talkQuote(const ClientLine& line) override;

    void setupProductList(const std::string& category, const std::vector<std::string>& products,
                          Callback select) override;
    void showProductList() override;
    void hideProductList() override;
    void updateProductList() override;

    void showCountDown(const std::string& anim, Callback onEnd, double seconds) override;
    void hideCountDown() override;

    void showHint() override;
    void hideHint() override;
    void setupHint(const std::string& category, const std::string& tag) override;

    void showProductResults(const std::string& tag, const std::string& product,
                            Callback onClose) override;
    void hideProductResults() override;

    void updateSpeed(std::int32_t round, std::int32_t seconds) override;
    bool checkShowSpeedTip(Callback onClose) override;
};

}  // namespace tulvane
