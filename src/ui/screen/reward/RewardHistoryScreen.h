#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Signal.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class DiscountCodeDataObject;
class ui_PurchasedRewards;

// The discount codes bought so far, by status: the available ones or the redeemed ones,
// in the order the server keeps them. A picked code opens with its refund button; Back
// leads to the rewards list.
class RewardHistoryScreen : public GameMenuScreen {
public:
    static inline const std::string MODE_AVAILABLE = "available";
    static inline const std::string MODE_REDEEMED = "redeemed";
    static inline const std::string MODE_REFUNDED = "refunded";
    static inline const std::string AVAILABLE_LABEL = "Available";

    // The codes of a status that the catalogue still has the reward of, in the order
    // the store holds them.
    static std::vector<std::shared_ptr<DiscountCodeDataObject>> CodesOf(const std::string& status);
    static std::string EmptyTipFor(const std::string& mode);

    RewardHistoryScreen();
    explicit RewardHistoryScreen(std::shared_ptr<ui_PurchasedRewards> layout);
    ~RewardHistoryScreen() override;

    static RewardHistoryScreen& Show();
    static RewardHistoryScreen* Hide();
    static RewardHistoryScreen& Get();

    void onShow() override;
    void onHide() override;
    // Lists the codes of the mode.
    void setMode(const std::string& mode);

    const std::shared_ptr<ui_PurchasedRewards>& layout() const { return mAsset; }
    const std::string& mode() const { return mMode; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<RewardHistoryScreen>();
    }

private:
    void fillList();
    void onCodeSelected();
    void unhookList();

    std::string mMode = MODE_AVAILABLE;
    std::shared_ptr<ui_PurchasedRewards> mAsset;
    platform::Signal<>::Id mChangeHook = 0;
};

}  // namespace tulvane
