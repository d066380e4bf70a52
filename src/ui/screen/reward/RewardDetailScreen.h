#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Point.h"
#include "play/ui/VendorLinkFields.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class HTMLTextField;
class RewardStaticDataObject;
class ui_RewardDetail;
class Value;

namespace platform::gpu {
class GpuTextLabel;
class GpuTween;
}  // namespace platform::gpu

// One discount offer with its vendor's logo, address and links, its description and
// cost, and the button that buys its code. The server issues the code; the points go
// once its answer says so. While a popup covers the screen its description fades out.
class RewardDetailScreen : public GameMenuScreen {
public:
    using Reward = std::shared_ptr<RewardStaticDataObject>;

    static inline const std::string NOT_ENOUGH_TITLE = "Not Enough Reward Points";
    static inline const std::string NOT_ENOUGH_TEXT = "Play the game to earn more Reward Points!";
    static constexpr double FADE_SECONDS = 0.6;

    RewardDetailScreen();
    explicit RewardDetailScreen(std::shared_ptr<ui_RewardDetail> layout);
    ~RewardDetailScreen() override;

    // Without a reward it shows the offer it showed last.
    static RewardDetailScreen& Show(const Reward& reward = nullptr);
    static RewardDetailScreen* Hide();
    static RewardDetailScreen& Get();

    void setup(const Reward& reward = nullptr);
    void onShow() override;
    void onHide() override;
    void onPopupShow() override;
    void onPopupHide() override;

    void onWebsiteClick(const Point& point, const std::string& title);
    void onPhoneClick(const Point& point, const std::string& title);
    void onEmailClick(const Point& point, const std::string& title);

    const std::shared_ptr<ui_RewardDetail>& layout() const { return mAsset; }
    const Reward& reward() const { return mReward; }
    const std::shared_ptr<HTMLTextField>& websiteField() const { return mLinks->website(); }
    const std::shared_ptr<HTMLTextField>& phoneField() const { return mLinks->phone(); }
    const std::shared_ptr<HTMLTextField>& emailField() const { return mLinks->email(); }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<RewardDetailScreen>();
    }

private:
    void onPurchase();
    void onDiscountCode(const Reward& reward, const Value& answer);
    void fadeDescription(double to);
    void setDescriptionAlpha(double alpha);

    Reward mReward;
    std::shared_ptr<ui_RewardDetail> mAsset;
    std::unique_ptr<VendorLinkFields> mLinks;
    std::shared_ptr<platform::gpu::GpuTween> mFade;
};

}  // namespace tulvane
