#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/persistent/UserDataObject.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "orvex/vell/MappedInstance.h"
#include "ui/GameUiManager.h"

namespace tulvane {

// A one-time tip on the popup layer, governed by one promo bit of the player's record:
// it shows only while the bit is clear, and its closing Continue sets the bit at the
// tap (so leaving the game during the out animation still counts it as seen). The
// close callback runs once the tip has left the screen.
class GameTutorialPopup : public AnimatedGpuUiComponent {
public:
    // A Continue button inside the clip's `mcAnimationWrapper` closes the tip.
    GameTutorialPopup(std::shared_ptr<orvex::MappedInstance> obj,
                      std::shared_ptr<orvex::ConvertedClip> animationContainer,
                      std::string inAnim = "popupIn", std::string outAnim = "popupOut");

    // Shows the tip unless the bit is set; whether it showed. With the bit set (or no
    // player) the close callback never runs. A tip already up is shown again on top,
    // with the latest callback and bit.
    template <class Popup>
    static bool CheckShow(std::int32_t userBit, Callback closeCallback = nullptr) {
        const auto me = UserDataObject::Me();
        if (!me || me->getPromoBit(userBit)) return false;
        auto& popup = GameUiManager::Get().show<Popup>(GameUiManager::LAYER_POPUP_OVER);
        popup.setup(std::move(closeCallback), userBit);
        return true;
    }

    void setup(Callback closeCallback, std::int32_t userBit);
    void onShow() override;

protected:
    // The closing Continue.
    void hide();

    std::string mInAnim;
    std::string mOutAnim;

private:
    void onHideDone();

    std::shared_ptr<orvex::MappedInstance> mAsset;
    Callback mCloseCallback;
    std::int32_t mUserBit = -1;
};

}  // namespace tulvane
