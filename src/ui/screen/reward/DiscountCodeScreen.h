#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane::platform::gpu {
class GpuTween;
}

namespace tulvane {

class DiscountCodeDataObject;
class ui_PromoCode;

// One bought discount code: the code with the text to show at the vendor, its cost and
// the reward's description, the vendor's details and, when opened from the history, the
// refund. Back leads wherever the opener says.
class DiscountCodeScreen : public GameMenuScreen {
public:
    static constexpr double FADE_SECONDS = 0.6;
    static inline const std::string SEND_CODE_LABEL = "Email Code";
    static inline const std::string REFUNDED_TITLE = "Success";
    static inline const std::string REFUNDED_TEXT = "Your reward has been successfully refunded!";

    // How to use the code at the vendor.
    static std::string TipFor(const std::string& vendorName);

    DiscountCodeScreen();
    explicit DiscountCodeScreen(std::shared_ptr<ui_PromoCode> layout);
    ~DiscountCodeScreen() override;

    static DiscountCodeScreen& Show(const std::shared_ptr<DiscountCodeDataObject>& discountCode,
                                    const Callback& backButtonCallback,
                                    bool showRefundButton = true);
    static DiscountCodeScreen* Hide();
    static DiscountCodeScreen& Get();

    void setup(const std::shared_ptr<DiscountCodeDataObject>& discountCode,
               const Callback& backButtonCallback, bool showRefundButton);
    void onHide() override;
    // The description fades out while a popup covers the screen and back after.
    void onPopupShow() override;
    void onPopupHide() override;

    const std::shared_ptr<ui_PromoCode>& layout() const { return mAsset; }
    const std::shared_ptr<DiscountCodeDataObject>& discountCode() const { return mDiscountCode; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<DiscountCodeScreen>();
    }

private:
    void fadeDescription(double alpha);
    void stopFade();
    void onVendorClick();
    void onRefundClick();
    void onSendCodeClick();
    void onRefund(const Value& answer);

    std::shared_ptr<DiscountCodeDataObject> mDiscountCode;
    std::shared_ptr<ui_PromoCode> mAsset;
    std::shared_ptr<platform::gpu::GpuTween> mFade;
    bool mWaiting = false;
};

}  // namespace tulvane
