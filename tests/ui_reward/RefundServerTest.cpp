// A discount code bought through the terms screen and refunded through the code screen
// in the whole program against the stand-in game server: the server takes the points
// once and gives them back once, and the player's record agrees with it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "e2e/PlayerDataTest.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/controls/UnscaledButton.h"
#include "ui/GameUiManager.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_FirstTimePurchase.h"
#include "ui/generated/ui_PromoCode.h"
#include "ui/popup/MessagePopup.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardHistoryScreen.h"

namespace tulvane::testing {
namespace {

class RefundServerTest : public PlayerDataTest {
protected:
    RefundServerTest() { gameRecords = true; }

    void SetUp() override {
        startClient();
        if (HasFatalFailure()) return;
        // The location popup that the start-up shows a new player on a device.
        GameUiManager::Get().hideAll(GameUiManager::LAYER_POPUP_OVER);
        // The menu package as built: the start-up's read of it may hold images that do
        // not decode here.
        StfManager::Get().unload("ui_stf");
        bool loaded = false;
        StfManager::Get().loadEmbeddedStf("ui_stf",
                                          Read(std::string(TULVANE_PACKAGE_DIR) + "/ui.stf"),
                                          Callback([&loaded](std::string) { loaded = true; }));
        ASSERT_TRUE(game().runUntil([&loaded] { return loaded; }));
        MenuHud::Show();
        frame();
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::shared_ptr<UserDataObject> player() { return UserDataObject::Me(); }
    double storedPoints() const {
        return Lang::ToNumber(storedUser()["cash"]) + Lang::ToNumber(storedUser()["freeCash"]);
    }
    void tap(const platform::gpu::GpuNode& node) {
        const auto box = node.bounds(nullptr);
        game().tap(box.x + box.width / 2, box.y + box.height / 2);
        frame();
    }
    // The answer to what the tap queued, and the save pass after it.
    void answered() {
        frame();
        settle();
        frames(2);
        passNow();
    }
    static std::string messageTitle() {
        return GameUiManager::Get()
            .cached<MessagePopup>()
            ->layout()
            ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text();
    }
    static orvex::UnscaledButton& refundButton() {
        return *GameUiManager::Get()
                    .cached<DiscountCodeScreen>()
                    ->layout()
                    ->mc0_PromoCodeTopCenterGroup_mcContent_btnRefund;
    }
};

TEST_F(RefundServerTest, TheServerTakesThePointsOnceAndGivesThemBackOnce) {
    // The catalogue near the player, which brings the rewards.
    player()->setLocation(1, 1);
    queue().getItems(1, 1);
    passNow();
    const auto reward = RewardStaticDataObject::Get("r1");
    ASSERT_TRUE(reward) << "the catalogue of the location holds the sample rewards";
    const std::int32_t price = reward->price();
    player()->addCash(2 * price, true, "test");
    passNow();
    ASSERT_EQ(storedPoints(), 2 * price);

    FirstTimePurchase::Show(reward);
    frame();
    const auto& terms = *GameUiManager::Get().cached<FirstTimePurchase>()->layout();
    tap(*terms.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree);
    tap(*terms.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm);
    // A second confirm while the first is out buys nothing more.
    GameUiManager::Get()
        .cached<FirstTimePurchase>()
        ->layout()
        ->mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm->triggered.emit();
    answered();
    EXPECT_EQ(server.storedFields(me(), "discountCode").size(), 1u);
    ASSERT_TRUE(GameUiManager::Get().cached<DiscountCodeScreen>());
    const auto code = GameUiManager::Get().cached<DiscountCodeScreen>()->discountCode();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->status(), "available");
    EXPECT_EQ(player()->cash(), price);
    EXPECT_EQ(storedPoints(), price) << "paid once, by the server and by the client alike";
    EXPECT_TRUE(player()->getPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS));

    // As the history opens it, with its refund button.
    DiscountCodeScreen::Show(code, Callback([] { RewardHistoryScreen::Show(); }));
    frame();
    tap(refundButton());
    answered();
    EXPECT_EQ(messageTitle(), "Success");
    EXPECT_EQ(player()->cash(), 2 * price);
    EXPECT_EQ(storedPoints(), 2 * price);
    const std::string codeId = Lang::ToText(code->fieldKey());
    EXPECT_EQ(server.storedFields(me(), "discountCode")[codeId]["status"], Value("refunded"));
    EXPECT_EQ(DiscountCodeDataObject::Get(codeId)->status(), "refunded")
        << "the server's record came with the answer";

    // Again: refused, nothing moves.
    GameUiManager::Get().hide<MessagePopup>();
    DiscountCodeScreen::Show(code, Callback([] { RewardHistoryScreen::Show(); }));
    frame();
    tap(refundButton());
    answered();
    EXPECT_EQ(messageTitle(), "Failure");
    EXPECT_EQ(player()->cash(), 2 * price);
    EXPECT_EQ(storedPoints(), 2 * price);
    EXPECT_TRUE(handled.empty());
}

// A code whose answer finds nobody to pay it (the screen gone, a client that never
// pays): the server's price stands against every write of the record after it.
TEST_F(RefundServerTest, ACodeNobodyPaidForOnTheDeviceIsStillPaid) {
    player()->setLocation(1, 1);
    queue().getItems(1, 1);
    passNow();
    const auto reward = RewardStaticDataObject::Get("r1");
    ASSERT_TRUE(reward);
    player()->addCash(reward->price() + 10, true, "test");
    passNow();
    bool answered = false;
    queue().getDiscountCode(Value("r1"), Callback([&answered] { answered = true; }));
    frame();
    settle();
    ASSERT_TRUE(answered);
    EXPECT_EQ(player()->cash(), reward->price() + 10) << "nothing paid on the device";
    EXPECT_EQ(storedPoints(), 10);
    player()->addCash(5, true, "test");
    passNow();
    EXPECT_EQ(storedPoints(), 15) << "the 5 earned since, less the code";
}

}  // namespace
}  // namespace tulvane::testing
