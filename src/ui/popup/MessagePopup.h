#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class loadingScreen_MessagePopup;

// A title, a message and one "OK" button on the popup layer. It comes from the boot
// package, so it can be shown before any package has been downloaded. The close
// callback runs at the tap, while the popup is still animating out.
class MessagePopup : public AnimatedGpuUiComponent {
public:
    MessagePopup();
    ~MessagePopup() override;

    static MessagePopup& Show(const std::string& title, const std::string& message,
                              Callback onCloseCallback = nullptr, bool showCloseButton = true);
    static MessagePopup& ShowById(std::string_view titleId, std::string_view messageId,
                                  Callback onCloseCallback = nullptr, bool showCloseButton = true);
    // "Failure", with the reason the strings file gives for the code.
    static MessagePopup& ShowError(const std::string& errorCode,
                                   Callback onCloseCallback = nullptr);

    void setup(const std::string& title, const std::string& message,
               Callback onCloseCallback = nullptr, bool showCloseButton = true);
    void setupById(std::string_view titleId, std::string_view messageId,
                   Callback onCloseCallback = nullptr, bool showCloseButton = true);
    void onShow() override;

    const std::shared_ptr<loadingScreen_MessagePopup>& layout() const { return mAsset; }

private:
    explicit MessagePopup(std::shared_ptr<loadingScreen_MessagePopup> asset);
    void onClose();

    Callback mOnCloseCallback;
    std::shared_ptr<loadingScreen_MessagePopup> mAsset;
};

}  // namespace tulvane
