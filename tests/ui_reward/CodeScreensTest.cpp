// The terms, discount-code and history screens in the running program in local mode:
// the agree toggle before the first code, the code's texts and its refund, the history
// by status, and the description fading under popups.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/config/Config.h"
#include "framework/data/DataHash.h"
#include "platform/controls/ScrollingText.h"
#include "play/ui/VendorDetailPopup.h"
#include "support/ReviewPicture.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_FirstTimePurchase.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_PromoCode.h"
#include "ui/generated/ui_PurchasedRewards.h"
#include "ui/generated/ui_RewardSelection.h"
#include "ui/generated/ui_SettingPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/screen/SettingsPopup.h"
#include "ui/screen/reward/DiscountCodeItemRenderer.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardHistoryScreen.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

// The sample catalogue: "r1" costs 150 points, 10% off at the vendor "101".
constexpr const char* kReward = "r1";
// Has to equal the price of "r1" in the catalogue. The tests credit exactly this amount and expect
// a purchase to leave 0 and a refund to bring it back.
constexpr std::int32_t kPrice = 150;

// Fixture for the terms, code and history screens. The layout accessors go through cached() and
// dereference the result unchecked, so the screen must have been shown before one is used.
class CodeScreensTest : public MenuTest {
protected:
    CodeScreensTest() = default;
    // Lets a derived fixture choose how the game driver is set up, as the picture test does to get
    // graphics. The other tests use the defaults.
    explicit CodeScreensTest(GameDriver::Options options) : MenuTest(options) {}
    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    static std::shared_ptr<RewardStaticDataObject> reward() {
        return RewardStaticDataObject::Get(kReward);
    }
    static std::size_t codeCount() { return DiscountCodeDataObject::GetAll().size(); }
    // Puts a code straight into the store, without a purchase, so the player's points stay as they
    // are. The reward id is not checked, which lets a test make a code whose reward does not
    // exist.
    static std::shared_ptr<DiscountCodeDataObject> newCode(const std::string& rewardId,
                                                           const std::string& status) {
        // The number of codes so far makes the text unique within a test: the first is "CODE-0",
        // the next "CODE-1".
        auto code =
            DiscountCodeDataObject::CreateNew("CODE-" + std::to_string(codeCount()), rewardId);
        code->setStatus(status);
        return code;
    }

    static const ui_FirstTimePurchase& terms() {
        return *GameUiManager::Get().cached<FirstTimePurchase>()->layout();
    }
    static orvex::UnscaledButton& agreeButton() {
        return *terms().mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree;
    }
    static orvex::UnscaledButton& confirmButton() {
        return *terms().mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm;
    }
    // Reads the check mark the player sees, not a flag of the screen, so a toggle that failed to
    // redraw would be noticed.
    static bool checked() {
        return terms()
            .mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree_mcContent_mcCheck->visible();
    }

    static const ui_PromoCode& codeLayout() {
        return *GameUiManager::Get().cached<DiscountCodeScreen>()->layout();
    }
    static platform::controls::ScrollingText& description() {
        return *codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText;
    }
    static bool refundShown() {
        return codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_btnRefund->visible();
    }

    static const ui_PurchasedRewards& history() {
        return *GameUiManager::Get().cached<RewardHistoryScreen>()->layout();
    }
    static orvex::PooledList& historyList() {
        return *history().mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList;
    }
    static std::shared_ptr<DiscountCodeDataObject> listed(int index) {
        // as() gives a pointer to the stored value, or null when the item holds another type. The
        // null is passed on, so a wrong item fails the comparison instead of being dereferenced.
        // The index must be in range, hence the count is asserted first.
        const auto* code =
            historyList().items()->at(index).as<std::shared_ptr<DiscountCodeDataObject>>();
        return code ? *code : nullptr;
    }

    static const loadingScreen_MessagePopup& message() {
        return *GameUiManager::Get().cached<MessagePopup>()->layout();
    }
    static std::string messageTitle() {
        return message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text();
    }
    static std::string messageText() {
        return message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text();
    }
    void closeMessage() {
        tap(*message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
        // The frames let the popup finish closing and the description finish fading back, so that
        // alpha can be compared with exactly 1 afterwards.
        game.frames(60);
    }
};

TEST_F(CodeScreensTest, ConfirmWorksOnlyWhileAgreedAndEveryOpeningStartsDisagreed) {
    ASSERT_TRUE(reward());
    // The player can afford the reward. Without the points a confirm that wrongly went through
    // would be refused for lack of cash, and the count of 0 codes would prove nothing.
    me()->addCash(kPrice, true, "test");
    FirstTimePurchase::Show(reward());
    game.frames(2);
    ASSERT_TRUE(shown<FirstTimePurchase>());
    EXPECT_TRUE(hud().hasBackButtonCallback());
    EXPECT_FALSE(checked());
    EXPECT_FALSE(confirmButton().isEnabled());

    tap(confirmButton());
    EXPECT_EQ(codeCount(), 0u) << "a confirm before agreeing does nothing";
    // Acceptance is recorded by a confirm that works, not by opening the terms.
    EXPECT_FALSE(me()->getPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS));

    tap(agreeButton());
    EXPECT_TRUE(checked());
    EXPECT_TRUE(confirmButton().isEnabled());
    // The second tap on the same button takes the agreement back, and confirm must follow it at
    // once, without a frame in between.
    tap(agreeButton());
    EXPECT_FALSE(checked());
    EXPECT_FALSE(confirmButton().isEnabled());

    // The toggle is left on and the screen is shown again without being hidden first. The reset
    // therefore has to happen in the showing, not only in the hiding.
    tap(agreeButton());
    FirstTimePurchase::Show(reward());
    game.frames(1);
    EXPECT_FALSE(checked()) << "a new opening starts with the toggle off";
    EXPECT_FALSE(confirmButton().isEnabled());
}

TEST_F(CodeScreensTest, AConfirmedPurchaseOpensTheCodeWithoutARefund) {
    me()->addCash(kPrice, true, "test");
    FirstTimePurchase::Show(reward());
    game.frames(2);
    // Agree comes first because confirm is disabled until then.
    tap(agreeButton());
    tap(confirmButton());
    game.frames(2);
    EXPECT_TRUE(me()->getPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS));
    ASSERT_EQ(codeCount(), 1u);
    // 150 points were credited and the reward costs 150, so nothing is left.
    EXPECT_EQ(me()->cash(), 0);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    EXPECT_FALSE(shown<FirstTimePurchase>());
    // A code just bought offers no refund here. The same screen opened from the history does.
    EXPECT_FALSE(refundShown());
    EXPECT_EQ(codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeValue->text(),
              "inffwews359");
    EXPECT_TRUE(hud().hasBackButtonCallback());
}

TEST_F(CodeScreensTest, BackFromTheTermsReopensTheOfferAndFromANewCodeTheList) {
    RewardDetailScreen::Show(reward());
    game.frames(2);
    // The detail screen now holds "r2", while the terms are opened for "r1". The two differ on
    // purpose, so the check after the back tap can tell which screen's offer is reopened.
    RewardDetailScreen::Show(RewardStaticDataObject::Get("r2"));
    game.frames(2);
    FirstTimePurchase::Show(reward());
    game.frames(2);
    ASSERT_TRUE(game.tapOn("btnBack"));
    game.frames(2);
    ASSERT_TRUE(shown<RewardDetailScreen>());
    EXPECT_EQ(GameUiManager::Get().cached<RewardDetailScreen>()->reward()->id(), "r2")
        << "the offer the detail screen showed last";

    // The second half buys "r1" and goes back from the new code. That way leads to the list of
    // offers, not back to the terms or the detail screen.
    me()->addCash(kPrice, true, "test");
    FirstTimePurchase::Show(reward());
    game.frames(2);
    tap(agreeButton());
    tap(confirmButton());
    game.frames(2);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    ASSERT_TRUE(game.tapOn("btnBack"));
    game.frames(2);
    EXPECT_TRUE(shown<RewardScreen>());
    EXPECT_FALSE(shown<DiscountCodeScreen>());
}

TEST_F(CodeScreensTest, AFailedRequestKeepsTheTermsAcceptedAndTheScreenAsItWas) {
    // No points: the local answer refuses as the server would.
    FirstTimePurchase::Show(reward());
    game.frames(2);
    tap(agreeButton());
    tap(confirmButton());
    game.frames(30);
    ASSERT_TRUE(shown<MessagePopup>());
    EXPECT_EQ(messageTitle(), "Failure");
    EXPECT_EQ(messageText(), "Reason: Not enough cash");
    // Acceptance outlives the refused purchase: the terms count as accepted although no code was
    // made.
    EXPECT_TRUE(me()->getPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS));
    EXPECT_EQ(codeCount(), 0u);
    EXPECT_TRUE(shown<FirstTimePurchase>());
    // The toggle and the confirm button stay as they were, so the player can try again without
    // agreeing once more.
    EXPECT_TRUE(checked());
    EXPECT_TRUE(confirmButton().isEnabled());
}

TEST_F(CodeScreensTest, TheCodeScreenShowsTheCodeTheVendorAndTheReward) {
    const auto code = newCode(kReward, DiscountCodeDataObject::STATUS_AVAILABLE);
    const auto vendor = reward()->vendor();
    // The vendor's name is read several times below, so a missing vendor has to stop the test
    // here.
    ASSERT_TRUE(vendor);
    // The callback belongs to the way back and does nothing here, since this test closes the
    // screen itself.
    DiscountCodeScreen::Show(code, Callback([] {}));
    game.frames(2);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    const auto& l = codeLayout();
    EXPECT_EQ(l.mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeValue->text(), code->code());
    EXPECT_EQ(l.mc0_PromoCodeTopCenterGroup_mcContent_txtVendorName->text(), vendor->name());
    EXPECT_EQ(l.mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeTip->text(),
              "Present this code to " + vendor->name() +
                  " at the time of purchase to receive your discount.");
    EXPECT_EQ(l.mc0_PromoCodeTopCenterGroup_mcContent_txtRewardsPointsValue->text(), "150");
    EXPECT_EQ(description().text(), reward()->description());
    // The starting point for the fades below: the description is fully shown while nothing covers
    // it.
    EXPECT_EQ(description().alpha(), 1);
    EXPECT_TRUE(refundShown());
    // The button stays hidden although its label is set.
    EXPECT_FALSE(l.mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode->visible());
    EXPECT_EQ(l.mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode_txtLabel->text(), "Email Code");

    // The vendor popup covers the description, which fades back when it closes.
    tap(*l.mc0_PromoCodeTopCenterGroup_mcContent_btnVendorInfo);
    // The fade takes several frames, and alpha is compared with exactly 0 and 1, so the checks
    // wait until it is over.
    game.frames(60);
    ASSERT_TRUE(shown<VendorDetailPopup>());
    EXPECT_EQ(description().alpha(), 0);
    VendorDetailPopup::Get().onBack();
    game.frames(60);
    EXPECT_EQ(description().alpha(), 1);

    // Hiding the screen must also take its back callback off the HUD. Otherwise the back button
    // would still act for a screen that is gone.
    DiscountCodeScreen::Hide();
    EXPECT_FALSE(hud().hasBackButtonCallback());
}

TEST_F(CodeScreensTest, TheHudsSettingsPopupFadesTheDescriptionOutAndBackIn) {
    DiscountCodeScreen::Show(newCode(kReward, DiscountCodeDataObject::STATUS_AVAILABLE),
                             Callback([] {}));
    game.frames(2);
    // The settings popup is opened from the HUD, not by the code screen. The screen has to fade
    // its description for popups it did not open itself.
    tap(*hud().layout()->mc0_MenuHudTopRightGroup_btnSettings);
    game.frames(60);
    ASSERT_TRUE(shown<SettingsPopup>());
    EXPECT_EQ(description().alpha(), 0);
    tap(*GameUiManager::Get()
             .cached<SettingsPopup>()
             ->layout()
             ->mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
    game.frames(60);
    EXPECT_EQ(description().alpha(), 1);
}

TEST_F(CodeScreensTest, ACodeWhoseRewardIsGoneShowsItsCodeAndNothingElse) {
    // The code is in the store, but its reward id leads to no reward, so there is no vendor, price
    // or description to show.
    const auto code = newCode("no-such-reward", DiscountCodeDataObject::STATUS_AVAILABLE);
    DiscountCodeScreen::Show(code, Callback([] {}), true);
    game.frames(2);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    EXPECT_EQ(codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeValue->text(),
              code->code());
    EXPECT_EQ(description().text(), "");
    // Without a reward there is no vendor to open. The tap has to be ignored, and the frames after
    // it give a popup time to appear if it were not.
    tap(*codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_btnVendorInfo);
    game.frames(30);
    EXPECT_FALSE(shown<VendorDetailPopup>());
}

TEST_F(CodeScreensTest, TheHistoryListsTheCodesOfOneStatusInTheStoresOrder) {
    const auto first = newCode(kReward, DiscountCodeDataObject::STATUS_AVAILABLE);
    // Two of the four codes must not be listed: this one for its status, and the next for its
    // missing reward although its status fits.
    newCode("r2", DiscountCodeDataObject::STATUS_REFUNDED);
    newCode("no-such-reward", DiscountCodeDataObject::STATUS_AVAILABLE);
    const auto third = newCode("r3", DiscountCodeDataObject::STATUS_AVAILABLE);
    RewardHistoryScreen::Show();
    game.frames(2);
    ASSERT_TRUE(shown<RewardHistoryScreen>());
    EXPECT_TRUE(hud().hasBackButtonCallback());
    EXPECT_EQ(
        history()
            .mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabAvailable_txtLabel->text(),
        "Available");
    // Four codes were made, one is refunded and one has no reward, which leaves 2. The count is
    // asserted because the lines below read both entries by index.
    ASSERT_EQ(historyList().items()->count(), 2);
    EXPECT_EQ(listed(0), first);
    EXPECT_EQ(listed(1), third);
    EXPECT_FALSE(history().mc0_PurchasedRewardsTopCenterGroup_mcContent_txtEmptyTip->visible());

    // The cell shows the reward's discount, the vendor's whole name and the cost.
    auto cell = std::dynamic_pointer_cast<DiscountCodeItemRenderer>(historyList().cellAt(0));
    // The cast gives null if the row has no cell or one of another type, so the assert guards the
    // reads of its asset.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->asset()->mc0_btnRewards_mcContent_txtDescription->text(), "10% off");
    EXPECT_EQ(cell->asset()->mc0_btnRewards_mcContent_txtName->text(), reward()->name());
    EXPECT_EQ(cell->asset()->mc0_btnRewards_mcContent_txtRewardPointValue->text(), "150");

    // No frames run after the tap: the mode, the list and the empty tip must change within it.
    tap(*history().mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabRedeemed);
    EXPECT_EQ(GameUiManager::Get().cached<RewardHistoryScreen>()->mode(), "redeemed");
    EXPECT_EQ(historyList().items()->count(), 0);
    EXPECT_TRUE(history().mc0_PurchasedRewardsTopCenterGroup_mcContent_txtEmptyTip->visible());
    // The tip names the status that was chosen, so its text has to change with the tab and not
    // only its visibility.
    EXPECT_EQ(history().mc0_PurchasedRewardsTopCenterGroup_mcContent_txtEmptyTip->text(),
              "No redeemed rewards");

    tap(*history().mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabAvailable);
    ASSERT_EQ(historyList().items()->count(), 2);
    EXPECT_EQ(GameUiManager::Get().cached<RewardHistoryScreen>()->mode(), "available");
}

TEST_F(CodeScreensTest, APickedCodeOpensWithItsRefundAndBackLeadsToTheHistory) {
    const auto code = newCode(kReward, DiscountCodeDataObject::STATUS_REDEEMED);
    RewardHistoryScreen::Show();
    game.frames(2);
    // The history opens on the available codes, so the tab must be changed before the redeemed
    // code is listed.
    tap(*history().mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabRedeemed);
    ASSERT_EQ(historyList().items()->count(), 1);
    // Picks the row through the list itself instead of a tap on its cell.
    historyList().setSelectedIndex(0);
    game.frames(2);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    EXPECT_FALSE(shown<RewardHistoryScreen>());
    EXPECT_EQ(GameUiManager::Get().cached<DiscountCodeScreen>()->discountCode(), code);
    EXPECT_TRUE(refundShown()) << "whatever its status";
    // -1 means no row is selected: opening the code clears the pick from the list.
    EXPECT_EQ(historyList().selectedIndex(), -1);

    ASSERT_TRUE(game.tapOn("btnBack"));
    game.frames(2);
    EXPECT_TRUE(shown<RewardHistoryScreen>());
    // The redeemed tab was open when the code was picked, but coming back starts at the available
    // codes again. The last tab is not kept.
    EXPECT_EQ(GameUiManager::Get().cached<RewardHistoryScreen>()->mode(), "available");
}

TEST_F(CodeScreensTest, ARefundGivesThePointsBackOnceAndOpensTheHistory) {
    // The code is made without a purchase, so the player starts at 0 points and the refund alone
    // must bring the 150.
    const auto code = newCode(kReward, DiscountCodeDataObject::STATUS_AVAILABLE);
    DiscountCodeScreen::Show(code, Callback([] { RewardHistoryScreen::Show(); }));
    game.frames(2);
    tap(*codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_btnRefund);
    game.frames(30);
    EXPECT_EQ(me()->cash(), kPrice);
    EXPECT_EQ(code->status(), "refunded");
    ASSERT_TRUE(shown<MessagePopup>());
    EXPECT_EQ(messageTitle(), "Success");
    EXPECT_EQ(messageText(), "Your reward has been successfully refunded!");
    EXPECT_TRUE(shown<RewardHistoryScreen>());
    // The history opens on the available codes. The only code is refunded by then, so the list is
    // empty.
    EXPECT_EQ(historyList().items()->count(), 0) << "the refunded code is not available";
    // The message has to be gone before the code is shown again, because an open popup keeps the
    // description faded out.
    closeMessage();

    // The same code again: refused, the points stay, the refund button stays.
    DiscountCodeScreen::Show(code, Callback([] { RewardHistoryScreen::Show(); }));
    game.frames(2);
    EXPECT_EQ(description().alpha(), 1);
    tap(*codeLayout().mc0_PromoCodeTopCenterGroup_mcContent_btnRefund);
    game.frames(60);
    // Still 150: a second refund that went through would make it 300.
    EXPECT_EQ(me()->cash(), kPrice);
    ASSERT_TRUE(shown<MessagePopup>());
    EXPECT_EQ(messageTitle(), "Failure");
    EXPECT_TRUE(shown<DiscountCodeScreen>());
    EXPECT_TRUE(refundShown());
    // After a refusal the code screen stays up behind the message, so its description is faded
    // out, unlike after the successful refund, which left for the history.
    EXPECT_EQ(description().alpha(), 0);
    closeMessage();
    EXPECT_EQ(description().alpha(), 1) << "the popup's OK fades the description back in";
}

// The three screens drawn headless, for review.
class CodePicturesTest : public CodeScreensTest {
protected:
    // Graphics have to be asked for when the driver is set up, so they are passed through the
    // constructor. The other fixtures run without them.
    CodePicturesTest() : CodeScreensTest(GameDriver::WithGraphics()) {}
};

TEST_F(CodePicturesTest, TheTermsTheCodeAndTheHistoryAreDrawn) {
    // A machine without a usable graphics surface skips the test instead of failing it, and the
    // reason is printed.
    if (!game.surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << game.graphicsError();
    const auto code = newCode(kReward, DiscountCodeDataObject::STATUS_AVAILABLE);
    // A second code gives the history more than one row in its picture.
    newCode("r2", DiscountCodeDataObject::STATUS_AVAILABLE);
    // The functions only store how to show a screen; each runs in the loop, right before its own
    // picture. The code is captured by value, so the shared pointer keeps it alive.
    const std::pair<std::string, std::function<void()>> screens[] = {
        {"first-time-purchase", [] { FirstTimePurchase::Show(reward()); }},
        {"discount-code", [code] { DiscountCodeScreen::Show(code, Callback([] {})); }},
        {"reward-history", [] { RewardHistoryScreen::Show(); }},
    };
    for (const auto& [name, show] : screens) {
        show();
        // A fatal failure inside the helper would only leave the helper. The macro turns it into
        // an end of this test, so the later screens are not drawn after a failed one.
        ASSERT_NO_FATAL_FAILURE(SaveForReview(game, name, 5));
    }
}

}  // namespace
}  // namespace tulvane::testing
