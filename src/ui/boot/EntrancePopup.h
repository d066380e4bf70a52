#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "ui/generated/loadingScreen_Entrance.h"

namespace tulvane {

// The sign-in choice of a player without a stored one: the social network or the
// device's guest. Also shows the player's id and a support button.
class EntrancePopup : public AnimatedGpuUiComponent {
public:
    // The busy indicator sits above this library: the boot hands it over.
    struct BusyIndicator {
        std::function<void(const std::string& message)> show;
        std::function<void()> hide;
    };
    static void SetBusyIndicator(BusyIndicator indicator);

    EntrancePopup();

    // Shows it on the popup layer; a callback given replaces the kept one (called with
    // true once a sign-in succeeded).
    static EntrancePopup& Show(Callback facebookConnectCallback = nullptr);
    // At once, without the closing animation.
    static void Hide();
    static EntrancePopup& Get();

    void onShow() override;
    // The animated close: "popupOut", hidden at its end, then the done callback.
    void hide();
    void setDoneCallback(Callback callback) { mDoneCallback = std::move(callback); }

    const loadingScreen_Entrance& layout() const { return *mLayout; }

private:
    explicit EntrancePopup(std::shared_ptr<loadingScreen_Entrance> layout);
    void onFacebook();
    void onGuest();
    void connect(const std::string& platformId);
    void onConnected(bool success);
    void onSupport();
    void onHidden();

    std::shared_ptr<loadingScreen_Entrance> mLayout;
    double mPlayerIdFontSize = 0;
    Callback mFacebookConnectCallback;
    Callback mDoneCallback;
};

}  // namespace tulvane
