#pragma once

#include <memory>

#include "framework/core/datatypes/Value.h"

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class ui_SettingPopup;

// Music and sound, linking the game to the social network or unlinking it (both end in
// a restart), the location, the getting-started tutorial again, the support page, the
// player's id, and off mobile devices full screen.
class SettingsPopup : public AnimatedGpuUiComponent {
public:
    SettingsPopup();
    explicit SettingsPopup(std::shared_ptr<ui_SettingPopup> layout);
    ~SettingsPopup() override;

    // The close callback runs at the close tap, as the popup starts to leave.
    static SettingsPopup& Show(Callback callback);
    static SettingsPopup& Get();

    void onShow() override;
    void onHide() override;

    const std::shared_ptr<ui_SettingPopup>& layout() const { return mAsset; }

private:
    void setupLabels();
    void showPlayerId();
    void onClose();
    void onMusic();
    void onSounds();
    void onLink();
    void unlink();
    void link();
    void onLinkChecked(const Value& data);
    void onLinkDone(bool success);
    void onLinkError(const Value& text);
    void onChangeLocation();
    void onReplayTutorial();
    void onContactSupport();

    Callback mCallback;
    std::shared_ptr<ui_SettingPopup> mAsset;
    double mPlayerIdFontSize = 0;
};

}  // namespace tulvane
