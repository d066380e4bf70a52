// The purchase of a discount code against the stand-in game server: one point too few
// sends nothing, the price buys a code that the server issues and the points leave the
// player's record on the server too, and a refusal shows the failure popup with the
// reply's code and spends nothing.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "comm/GameActionManager.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/data/DataManager.h"
#include "gameserver/GameServer.h"
#include "support/TempFolder.h"
#include "support/loopback/ContentServer.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_FirstTimePurchase.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_PromoCode.h"
#include "ui/generated/ui_PurchasedRewards.h"
#include "ui/generated/ui_RewardDetail.h"
#include "ui/generated/ui_RewardSelection.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/reward/DiscountCodeItemRenderer.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardHistoryScreen.h"
#include "ui/screen/reward/RewardItemRenderer.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

// The stand-in server with the shipped catalogue and a host of the vendors' logos,
// started before the program.
struct StandInServer {
    // Has the server running when the constructor ends, because driverOptions asks it for its
    // address.
    StandInServer() : images(std::filesystem::path(TULVANE_BUNDLE_ASSET_DIR) / "img" / "vendor") {
        gameserver::GameServer::Options options;
        options.database = folder / "server.db";
        // Taken from the driver's default options, which driverOptions below leaves as they are,
        // so the program and the server hold the same key.
        options.signingKey = GameDriver::Options().signingKey;
        options.catalogue = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml";
        server = std::make_unique<gameserver::GameServer>(std::move(options));
        server->start(0);
    }
    GameDriver::Options driverOptions() const {
        GameDriver::Options options;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", server->gatewayUrl()},
                                       {"reachabilityUrl", server->gatewayUrl()},
                                       {"asset_path", "bundle:asset/"},
                                       {"store_image_path", images.url("")}});
        return options;
    }

    // Members are destroyed in reverse order: the server goes before the folder that holds its
    // database, so the file is not removed under a running server.
    loopback::ContentServer images;
    TempFolder folder;
    std::unique_ptr<gameserver::GameServer> server;
};

// The order of the bases matters. StandInServer is built first, so its server exists when the
// constructor of MenuTest is given driverOptions(), and it is destroyed last, after the program
// that talks to it. With the bases swapped, the address would be asked of a server not yet
// created.
class RewardServerTest : public StandInServer, public MenuTest {
protected:
    RewardServerTest() : MenuTest(driverOptions()) {}

    void SetUp() override {
        MenuTest::SetUp();
        if (HasFatalFailure()) return;
        bool loaded = false;
        // The rewards come with the answer for this location, so the tests cannot look up an offer
        // until the callback has run.
        GameActionManager::Get().getItems(1, 1, Value::Null(),
                                          Callback([&loaded] { loaded = true; }));
        ASSERT_TRUE(game.runUntil([&loaded] { return loaded; }));
        ASSERT_NE(RewardStaticDataObject::Get("r1"), nullptr);
        // Both bits take screens out of the way that a new player would meet: the tip over the
        // list and the terms before the first purchase.
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, true);
        me()->setPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS, true);
    }

    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    static std::string uid() { return Lang::ToText(SessionData::Get().myUserId()); }
    static RewardDetailScreen& detail() {
        return *GameUiManager::Get().cached<RewardDetailScreen>();
    }
    static const loadingScreen_MessagePopup& message() {
        return *GameUiManager::Get().cached<MessagePopup>()->layout();
    }
    // A bag keyed by the id of the code, read from the server's own storage and not from the
    // program's copy.
    Value serverCodes() const { return server->storedFields(uid(), DiscountCodeDataObject::KEY); }
    // The balance is stored in two fields and their sum is what the program's cash() is compared
    // with. The -1 for a missing record keeps a wait for 0 points from ending before there is a
    // record.
    double serverPoints() const {
        const Value user = server->storedRecord(uid(), "user");
        return user.isBag() ? Lang::ToNumber(user["cash"]) + Lang::ToNumber(user["freeCash"]) : -1;
    }
    // Gives the player the points and waits until the server's record holds them.
    void setPoints(int points) {
        // Changes the balance by the difference, then asks for a save at once instead of waiting
        // for the next regular pass.
        const int have = me()->cash();
        if (points > have) me()->addCash(points - have, true, "test");
        if (points < have) me()->spendCash(have - points, "test");
        DataManager::Get().triggerSaveNow();
        // Without this wait a purchase could reach the server before the points do, and the
        // outcome would depend on timing.
        ASSERT_TRUE(game.runUntil([this, points] { return serverPoints() == points; }, 2000, 100));
    }
    // Returns two frames after the tap, with the answer possibly still out. That lets a caller see
    // the busy indicator first; a caller that needs the outcome has to wait for it.
    void buy(const std::string& rewardId) {
        RewardDetailScreen::Show(RewardStaticDataObject::Get(rewardId));
        game.frames(2);
        tap(*detail().layout()->mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase);
        game.frames(2);
    }
};

TEST_F(RewardServerTest, ThePriceBuysACodeTheServerIssuesAndOnePointFewerSendsNothing) {
    const auto reward = RewardStaticDataObject::Get("r1");
    // One point below the price first, then exactly the price, so both sides of the limit are
    // tried on the same offer.
    setPoints(reward->price() - 1);
    buy("r1");
    ASSERT_TRUE(shown<MessagePopup>());
    EXPECT_EQ(message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Not Enough Reward Points");
    EXPECT_FALSE(shown<Spinner>());
    // The message is closed before the second attempt, which later expects that no message is
    // shown.
    tap(*message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
    game.frames(120, 100);  // past a save pass
    EXPECT_EQ(serverCodes().size(), 0u);

    setPoints(reward->price());
    buy("r1");
    EXPECT_TRUE(shown<Spinner>());
    // The busy indicator takes a second tap while the answer is out.
    tap(*detail().layout()->mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase);
    // The busy indicator goes away when the answer has been handled, whether it was granted or
    // refused, so the checks after it tell the two apart.
    ASSERT_TRUE(game.runUntil([this] { return !shown<Spinner>(); }));
    EXPECT_FALSE(shown<MessagePopup>());
    EXPECT_EQ(me()->cash(), 0);
    EXPECT_TRUE(shown<DiscountCodeScreen>());
    const Value codes = serverCodes();
    ASSERT_EQ(codes.size(), 1u);
    // The id is not known beforehand. With one code stored, the first key is that code, and it
    // serves to look up the program's copy.
    const std::string codeId = codes.asBag()->keys().at(0);
    const auto code = DiscountCodeDataObject::Get(codeId);
    ASSERT_NE(code, nullptr) << "the code's record came with the reply";
    // The text of the code is compared with the server's, so a code made up on the device would
    // not pass.
    EXPECT_EQ(code->code(), Lang::ToText(codes[codeId]["code"]));
    EXPECT_EQ(code->rewardId(), "r1");
    EXPECT_EQ(code->status(), DiscountCodeDataObject::STATUS_AVAILABLE);
    // The spent points reach the server's record with the next save pass.
    EXPECT_TRUE(game.runUntil([this] { return serverPoints() == 0; }, 2000, 100));
    // Gives a second request time to show itself, as a refusal, a second code or a balance below
    // 0.
    game.frames(100, 100);
    EXPECT_FALSE(shown<MessagePopup>()) << "a second request was refused";
    EXPECT_EQ(serverCodes().size(), 1u);
    EXPECT_EQ(me()->cash(), 0);
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

TEST_F(RewardServerTest, ARefusalShowsTheFailureWithTheRepliesCodeAndSpendsNothing) {
    // An offer the server's catalogue does not hold.
    auto document = std::make_shared<pugi::xml_document>();
    // The row is added to the program's table after the server has read its catalogue, so the
    // program offers r404 and the server does not know it.
    auto row = document->append_child("datalist").append_child("data");
    row.append_attribute("id") = "r404";
    row.append_attribute("vendorId") = "101";
    row.append_attribute("cost") = "100";
    row.append_attribute("discount") = "10";
    StaticDataManager::Get().loadIndividualXML(
        RewardStaticDataObject::KEY, RewardStaticDataObject::KEY,
        StaticDataObject::Factory<RewardStaticDataObject>(), document);
    game.frames(1);
    ASSERT_NE(RewardStaticDataObject::Get("r404"), nullptr);
    // Exactly the cost of r404. The program's own check of the points passes, and the refusal has
    // to come from the server.
    setPoints(100);
    buy("r404");
    ASSERT_TRUE(game.runUntil([this] { return !shown<Spinner>(); }));
    ASSERT_TRUE(shown<MessagePopup>());
    const auto& l = message();
    EXPECT_EQ(l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(), "Failure");
    // The server's code "unknownReward" keys the reason in the strings file.
    EXPECT_EQ(l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "Reason: This reward is no longer offered.");
    // Nothing was spent, and the detail still holds the same offer.
    EXPECT_EQ(me()->cash(), 100);
    EXPECT_EQ(serverCodes().size(), 0u);
    EXPECT_EQ(detail().reward()->id(), "r404");
}

// The whole road by taps alone, as a player goes it: the HUD's rewards tab, an offer, the
// terms on the first purchase, the code, the history and a refund through the server.
TEST_F(RewardServerTest, FromTheTabThroughTheTermsToTheCodeAndARefundByTaps) {
    // SetUp accepted the terms for the other tests; the first purchase needs them open again.
    me()->setPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS, false);
    setPoints(400);
    ASSERT_TRUE(game.tapOn("mcTabs/btnRewards"));
    game.frames(2);
    ASSERT_TRUE(shown<RewardScreen>());
    auto& rewards = *RewardScreen::Get().layout()->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    auto first = std::dynamic_pointer_cast<RewardItemRenderer>(rewards.cellAt(0));
    ASSERT_TRUE(first);
    // Keeps the reward itself, since its price is needed for the balances long after the list and
    // its cell have been left.
    const auto reward = first->reward();
    // No rows are added in this test, so the order by text begins with r1.
    ASSERT_EQ(reward->id(), "r1");
    tap(*first->asset());
    game.frames(2);
    ASSERT_TRUE(shown<RewardDetailScreen>());
    tap(*detail().layout()->mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase);
    game.frames(2);
    ASSERT_TRUE(shown<FirstTimePurchase>());
    const auto& terms = *FirstTimePurchase::Get().layout();
    // The terms have to be agreed to before the confirm; the confirm then buys the code without
    // another tap on the offer.
    tap(*terms.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree);
    tap(*terms.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm);
    ASSERT_TRUE(game.runUntil([] { return shown<DiscountCodeScreen>(); }));
    EXPECT_EQ(me()->cash(), 400 - reward->price());
    // The program's balance falls first and the server's record is waited for. With a price of
    // 100, both would end at 300.
    EXPECT_TRUE(game.runUntil([this, reward] { return serverPoints() == 400 - reward->price(); },
                              2000, 100));

    // Back to the list, then the history with the code just bought.
    tap(*hud().layout()->mc0_MenuHudTopLeftGroup_btnBack);
    game.frames(2);
    ASSERT_TRUE(shown<RewardScreen>());
    tap(*RewardScreen::Get().layout()->mc0_RewardsTopCenterGroup_mcContent_btnPurchased);
    // Opening the history may take a request to the server, so this waits for the screen instead
    // of counting frames.
    ASSERT_TRUE(game.runUntil([] { return shown<RewardHistoryScreen>(); }));
    auto& codes = *RewardHistoryScreen::Get()
                       .layout()
                       ->mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList;
    game.frames(2);
    auto bought = std::dynamic_pointer_cast<DiscountCodeItemRenderer>(codes.cellAt(0));
    ASSERT_TRUE(bought);
    tap(*bought->asset());
    game.frames(2);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    // Opened from the history, the code screen offers the refund that it hides straight after a
    // purchase.
    tap(*DiscountCodeScreen::Get().layout()->mc0_PromoCodeTopCenterGroup_mcContent_btnRefund);
    ASSERT_TRUE(game.runUntil([] { return shown<MessagePopup>(); }));
    EXPECT_EQ(message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Success");
    // The price comes back in full: 400 less the price, plus the price.
    EXPECT_EQ(me()->cash(), 400);
    EXPECT_TRUE(game.runUntil([this] { return serverPoints() == 400; }, 2000, 100));
    const Value stored = serverCodes();
    // A refund keeps the record and changes its status, so one code is still stored.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[stored.asBag()->keys().at(0)]["status"], Value("refunded"));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

}  // namespace
}  // namespace tulvane::testing
