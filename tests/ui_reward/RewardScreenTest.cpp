// The rewards tab and the reward detail in the running program in local mode: the
// offers in the order of their ids as text, the cells' texts, picking an offer and
// coming back to the same place of the list, the purchase's roads (too few points, the
// terms first, a code bought), the vendor links through the checked link-outs and the
// description's fades around popups.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/manager/GameStaticDataManager.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "platform/display/NativeAlert.h"
#include "platform/runtime/UrlOpener.h"
#include "support/ReviewPicture.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_PromoCode.h"
#include "ui/generated/ui_RewardDetail.h"
#include "ui/generated/ui_RewardSelection.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardHistoryScreen.h"
#include "ui/screen/reward/RewardItemRenderer.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

using Reward = std::shared_ptr<RewardStaticDataObject>;

// Answers true to each address and keeps it, so nothing leaves the test and an empty list shows
// that no link got as far as the opener.
class RecordingOpener final : public platform::UrlOpener {
public:
    bool openAccepted(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    // In the order of arrival. It grows over a whole test, so a test that looks at a second offer
    // clears it first.
    std::vector<std::string> opened;
};

// Rows added to the shipped catalogue file of a table.
void AddRows(const std::string& key, const std::string& file, StaticRowFactory factory,
             const std::vector<std::vector<std::pair<const char*, const char*>>>& rows) {
    // Loads the shipped file, appends the rows to its datalist and hands the result over as one
    // table. Shipped and added rows therefore stand side by side: offers r1 to r8 next to 100, 25
    // and 9.
    auto document = std::make_shared<pugi::xml_document>();
    const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / file;
    // A failure here returns from this function only and the caller goes on, but gtest then skips
    // the body of the test because a fatal failure was recorded during SetUp.
    ASSERT_TRUE(document->load_file(path.c_str()));
    auto list = document->child("datalist");
    for (const auto& row : rows) {
        auto data = list.append_child("data");
        // Each pair becomes one attribute. An attribute that a row leaves out is missing from the
        // table too, which is how a vendor without a phone is made.
        for (const auto& [name, value] : row) data.append_attribute(name) = value;
    }
    StaticDataManager::Get().loadIndividualXML(key, key, std::move(factory), document);
}

class RewardScreenTest : public MenuTest {
protected:
    // The options are passed through so that a derived fixture can run the same set-up with
    // graphics.
    explicit RewardScreenTest(GameDriver::Options options = {}) : MenuTest(options) {}

    // Names of 24 and 25 characters.
    static inline const std::string NAME_24 = "Twenty Four Letters Here";
    // One character over the limit of 24: it is cut to "Twenty Five Letters Here" and "..." is
    // added, while NAME_24 shows unchanged.
    static inline const std::string NAME_25 = "Twenty Five Letters Here!";

    void SetUp() override {
        MenuTest::SetUp();
        // An ASSERT that fails in the base's SetUp leaves only that function, so without this
        // check the rows would be loaded into a program that did not start.
        if (HasFatalFailure()) return;
        // Installed by address, so the fixture keeps the ownership and TearDown has to take it out
        // again.
        platform::UrlOpener::Install(&opener);
        // Vendor 901 has just a name and a city. Vendor 902 has a script as its website and a
        // second recipient hidden in its address, for the test of the links, and no phone.
        AddRows(VendorStaticDataObject::KEY, "vendors.xml",
                StaticDataObject::Factory<VendorStaticDataObject>(),
                {{{"id", "901"}, {"name", NAME_24.c_str()}, {"city", "Rivermouth"}},
                 {{"id", "902"},
                  {"name", NAME_25.c_str()},
                  {"website", "javascript:alert(1)"},
                  {"email", "a@b.example?cc=everyone@example.com"}}});
        // The ids tell text order from number order: as numbers they would run 9, 25, 50, 100, as
        // text they run 100, 25, 50, 9. The discounts 99 and 100 lie on both sides of the limit
        // for being offered. Offers 9 and 50 belong to the shipped vendor 101.
        AddRows(RewardStaticDataObject::KEY, "rewards.xml",
                StaticDataObject::Factory<RewardStaticDataObject>(),
                {{{"id", "100"}, {"vendorId", "901"}, {"cost", "250"}, {"discount", "99"}},
                 {{"id", "25"}, {"vendorId", "902"}, {"cost", "75"}, {"discount", "30"}},
                 {{"id", "9"}, {"vendorId", "101"}, {"cost", "60"}, {"discount", "15"}},
                 {{"id", "50"}, {"vendorId", "101"}, {"cost", "10"}, {"discount", "100"}}});
        game.frames(1);
        // Checked after a frame has run. Without the added rows the indices used by the tests
        // would point at other offers.
        ASSERT_NE(RewardStaticDataObject::Get("100"), nullptr);
        // The reward-points tip was seen: the tab opens without it.
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, true);
    }
    // Runs before the members are destroyed, so the program is not left with the address of an
    // opener that is gone.
    void TearDown() override { platform::UrlOpener::Install(nullptr); }

    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    // Dereferenced without a check: the list must have been opened before. The same holds for
    // detail() and message() with their own screens.
    static RewardScreen& screen() { return *GameUiManager::Get().cached<RewardScreen>(); }
    static RewardDetailScreen& detail() {
        return *GameUiManager::Get().cached<RewardDetailScreen>();
    }
    static orvex::PooledList& list() {
        return *screen().layout()->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    }
    // The list holds generic values. The cast gives a null pointer for an item that is not a
    // reward, and this passes it on as an empty reward.
    static Reward listed(int index) {
        const auto* reward = list().items()->at(index).as<Reward>();
        return reward ? *reward : nullptr;
    }
    static std::vector<std::string> listedIds() {
        std::vector<std::string> ids;
        for (int i = 0; i < list().items()->count(); ++i) ids.push_back(listed(i)->id());
        return ids;
    }
    // Null for a row that has no cell at the moment, such as one scrolled out of view, so callers
    // check the result before they use it.
    static RewardItemRenderer* row(int index) {
        return dynamic_cast<RewardItemRenderer*>(list().cellAt(index).get());
    }
    static const ui_RewardDetail& detailLayout() { return *detail().layout(); }
    // 1 is fully shown and 0 fully faded; values between them mean that a fade is still running.
    static double descriptionAlpha() {
        return detailLayout()
            .mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText->alpha();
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
    // Selects the HUD's tab as well as showing the screen. The frames after it give the list time
    // to make its cells, which tests read right away.
    void openList() {
        hud().gotoTab(MenuHud::TAB_REWARD_POINTS);
        RewardScreen::Show();
        game.frames(2);
    }
    void openDetail(const std::string& id) {
        RewardDetailScreen::Show(RewardStaticDataObject::Get(id));
        game.frames(2);
    }
    void tapPurchase() {
        tap(*detailLayout().mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase);
        game.frames(2);
    }
    // The 60 frames cover the closing of the popup and the fade that brings the description back,
    // so a test can expect an alpha of exactly 1 straight after.
    void closeMessage() {
        tap(*message().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
        game.frames(60);
    }
    // Moves the balance by the difference, whatever the player starts with: from 0 to 59 it adds
    // 59, from 59 to 60 it adds 1, and with 60 already there it does neither.
    void setPoints(int points) {
        const int have = me()->cash();
        if (points > have) me()->addCash(points - have, true, "test");
        if (points < have) me()->spendCash(have - points, "test");
        ASSERT_EQ(me()->cash(), points);
    }

    // Must live as long as it is installed, which is from SetUp to TearDown.
    RecordingOpener opener;
};

// Digits sort before letters as text, so the numeric ids come before r1, and "100" comes before
// "25" because only the first differing character counts.
TEST_F(RewardScreenTest, OffersAreInTheOrderOfTheirIdsAsTextWithoutWholeDiscounts) {
    openList();
    ASSERT_TRUE(shown<RewardScreen>());
    // "50" gives 100 percent and is not offered; 99 percent is.
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"100", "25", "9", "r1", "r2", "r3", "r4", "r5",
                                                     "r6", "r7", "r8"}));
    // The list is the place that the back button of the other reward screens leads to, so it sets
    // no callback of its own.
    EXPECT_FALSE(list().snapToPages());
    EXPECT_FALSE(hud().hasBackButtonCallback());
}

// The indices follow the order by text: 0 is offer 100, 1 is offer 25 and 2 is offer 9, whose
// vendor has a name short enough to stay whole.
TEST_F(RewardScreenTest, ACellShowsTheDiscountTheShortNameTheCostAndTheThumbnail) {
    openList();
    struct Case {
        int index;
        std::string discount, name, cost;
    };
    // A name of 24 characters shows whole, one of 25 its first 24 and "...".
    const Case cases[] = {{0, "99% off", NAME_24, "250"},
                          {1, "30% off", NAME_25.substr(0, 24) + "...", "75"},
                          {2, "15% off", "Sugar Bloom Bakery", "60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RewardItemRenderer* cell = row(c.index);
        ASSERT_NE(cell, nullptr);
        // Compares the shared pointers: the cell has to hold the very object of the list's item,
        // not one with equal texts.
        EXPECT_EQ(cell->reward(), listed(c.index));
        const auto& l = *cell->asset();
        EXPECT_EQ(l.mc0_btnRewards_mcContent_txtDescription->text(), c.discount);
        EXPECT_EQ(l.mc0_btnRewards_mcContent_txtName->text(), c.name);
        EXPECT_EQ(l.mc0_btnRewards_mcContent_txtRewardPointValue->text(), c.cost);
        EXPECT_EQ(l.mc0_btnRewards_mcContent_mcRewardImage_mcImage->url(),
                  listed(c.index)->vendor()->thumbPath());
    }
}

// Scrolls to the end and compares the rows that have a cell with their items, so a cell that kept
// the offer of an earlier row would be found.
TEST_F(RewardScreenTest, RowsScrolledIntoViewShowTheirOwnOffers) {
    openList();
    list().scrollToPosition(0, list().maxVerticalScrollPosition());
    game.frames(2);
    // Rows without a cell are skipped, so the count makes sure that the loop compared something at
    // all.
    int checked = 0;
    for (int i = 0; i < list().items()->count(); ++i) {
        auto* cell = row(i);
        if (!cell) continue;
        ++checked;
        EXPECT_EQ(cell->reward(), listed(i)) << i;
        EXPECT_EQ(cell->asset()->mc0_btnRewards_mcContent_txtName->text(), listed(i)->nameShort());
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(row(list().items()->count() - 1) != nullptr);
    EXPECT_EQ(row(0), nullptr) << "the first row scrolled out of view";
}

TEST_F(RewardScreenTest, APickedOfferOpensItsDetailAndTheListComesBackWhereItStood) {
    openList();
    list().scrollToPosition(0, 150);
    game.frames(1);
    // Makes sure the list is long enough for 150; a position cut to the list's end would make the
    // later comparisons meaningless.
    ASSERT_DOUBLE_EQ(list().verticalScrollPosition(), 150);
    // Index 4 is r2, after 100, 25, 9 and r1.
    list().setSelectedIndex(4);
    game.frames(2);
    ASSERT_TRUE(shown<RewardDetailScreen>());
    EXPECT_FALSE(shown<RewardScreen>());
    EXPECT_EQ(detail().reward(), RewardStaticDataObject::Get("r2"));
    // The selection is cleared after the pick. If it stayed, picking the same row again would be
    // no change of selection.
    EXPECT_EQ(list().selectedIndex(), -1);
    EXPECT_DOUBLE_EQ(screen().lastPosition(), 150);

    // Back leads to the list, at the same place.
    ASSERT_TRUE(hud().hasBackButtonCallback());
    tap(*hud().layout()->mc0_MenuHudTopLeftGroup_btnBack);
    game.frames(2);
    ASSERT_TRUE(shown<RewardScreen>());
    EXPECT_FALSE(hud().hasBackButtonCallback());
    EXPECT_DOUBLE_EQ(list().verticalScrollPosition(), 150);

    // The same offer can be picked again, by a tap on its row.
    list().scrollToPosition(0, 0);
    game.frames(1);
    ASSERT_NE(row(1), nullptr);
    tap(*row(1)->asset());
    game.frames(2);
    ASSERT_TRUE(shown<RewardDetailScreen>());
    EXPECT_EQ(detail().reward(), RewardStaticDataObject::Get("25"));
    EXPECT_DOUBLE_EQ(screen().lastPosition(), 0);
}

TEST_F(RewardScreenTest, TheDetailShowsTheOfferItsVendorAndTheLinks) {
    openDetail("9");
    const auto& l = detailLayout();
    const auto vendor = VendorStaticDataObject::Get("101");
    EXPECT_EQ(l.mc0_RewardDetailBottomCenterGroup_mcContent_txtRewardsPointsValue->text(), "60");
    EXPECT_EQ(l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorName->text(), vendor->name());
    EXPECT_EQ(l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorAddress->text(),
              vendor->fullAddress());
    EXPECT_EQ(l.mc0_RewardDetailTopCenterGroup_mcContent_mcVendorImage_mcImage->url(),
              vendor->imgPath());
    // These three fields of the layout stay empty because the links are shown by separate HTML
    // fields, which are compared with the vendor's link texts below.
    EXPECT_EQ(l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorWebsite->text(), "");
    EXPECT_EQ(l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorPhone->text(), "");
    EXPECT_EQ(l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorEmail->text(), "");
    EXPECT_EQ(detail().websiteField()->HTMLtext(), vendor->websiteLink());
    EXPECT_EQ(detail().phoneField()->HTMLtext(), vendor->phoneLink());
    EXPECT_EQ(detail().emailField()->HTMLtext(), vendor->emailLink());
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 1);
    EXPECT_TRUE(hud().hasBackButtonCallback());

    // Without a reward the screen shows the offer it showed last.
    RewardScreen::Show();
    game.frames(1);
    EXPECT_FALSE(hud().hasBackButtonCallback());
    // The list was shown in between, so offer 9 has to come from what the detail screen
    // remembered.
    RewardDetailScreen::Show();
    game.frames(1);
    EXPECT_EQ(detail().reward(), RewardStaticDataObject::Get("9"));
    EXPECT_EQ(l.mc0_RewardDetailBottomCenterGroup_mcContent_txtRewardsPointsValue->text(), "60");
}

// Calls the click handlers directly with the title of a link, so the result does not depend on
// where the link stands in the text.
TEST_F(RewardScreenTest, TheLinksOpenOnlyThroughTheCheckedLinkOuts) {
    openDetail("9");
    detail().onWebsiteClick({0, 0}, "website");
    detail().onEmailClick({0, 0}, "email");
    detail().onWebsiteClick({0, 0}, "phone");  // another title does nothing
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{
                  "http://www.sugarbloom.example",
                  "mailTo:hello@sugarbloom.example?subject=Inquiry%20via%20Tulvane"}));
    EXPECT_EQ(platform::display::NativeAlert::Showing(), nullptr);
    // A phone number is not opened at once: an alert with the number as its title and a "Call"
    // button asks first, and the opener has received nothing for it.
    detail().onPhoneClick({0, 0}, "phone");
    const auto* call = platform::display::NativeAlert::Showing();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->title(), "5550101");
    EXPECT_EQ(call->buttonLabel(0), "Call");

    // A vendor whose website is a script and whose address carries more recipients.
    opener.opened.clear();
    openDetail("25");
    EXPECT_EQ(detail().phoneField()->HTMLtext(), "N/A");
    detail().onWebsiteClick({0, 0}, "website");
    detail().onEmailClick({0, 0}, "email");
    // Neither the script nor the address with the extra recipient was handed on, although both
    // handlers were called with their right titles.
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(RewardScreenTest, OnePointTooFewAsksForMoreAndSendsNothing) {
    // With the terms already accepted, the missing point is the only thing that can stop the
    // purchase: offer 9 costs 60 and the player has 59.
    me()->setPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS, true);
    openDetail("9");
    setPoints(59);
    tapPurchase();
    ASSERT_TRUE(shown<MessagePopup>());
    EXPECT_EQ(messageTitle(), "Not Enough Reward Points");
    EXPECT_EQ(messageText(), "Play the game to earn more Reward Points!");
    EXPECT_FALSE(shown<Spinner>());
    // No code, no busy indicator and an unchanged balance together show that the purchase ended
    // before a request.
    EXPECT_EQ(DiscountCodeDataObject::GetAll().size(), 0u);
    EXPECT_EQ(me()->cash(), 59);
    game.frames(60);
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 0);  // faded out under the popup
    closeMessage();
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 1);
    EXPECT_TRUE(shown<RewardDetailScreen>());
}

TEST_F(RewardScreenTest, TheFirstPurchaseGoesToTheTermsAndAsksForNoCode) {
    openDetail("9");
    // Exactly the price, so a lack of points cannot be what stops the purchase here.
    setPoints(60);
    ASSERT_FALSE(me()->getPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS));
    tapPurchase();
    ASSERT_TRUE(shown<FirstTimePurchase>());
    EXPECT_FALSE(shown<RewardDetailScreen>());
    EXPECT_EQ(GameUiManager::Get().cached<FirstTimePurchase>()->reward(),
              RewardStaticDataObject::Get("9"));
    EXPECT_FALSE(shown<MessagePopup>());
    EXPECT_FALSE(shown<Spinner>());
    EXPECT_EQ(DiscountCodeDataObject::GetAll().size(), 0u);
    EXPECT_EQ(me()->cash(), 60);
}

TEST_F(RewardScreenTest, WithTheTermsAcceptedThePriceBuysACodeShownWithoutRefund) {
    me()->setPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS, true);
    openDetail("9");
    setPoints(60);
    tapPurchase();
    // In local mode the answer comes within these few frames, so no waiting for a condition is
    // needed.
    game.frames(2);
    EXPECT_FALSE(shown<MessagePopup>());
    EXPECT_FALSE(shown<Spinner>());
    // 60 points less the price of 60. The whole balance is spent, which also shows that a balance
    // equal to the price is enough.
    EXPECT_EQ(me()->cash(), 0);
    const Value codes = DiscountCodeDataObject::GetAll();
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_TRUE(shown<DiscountCodeScreen>());
    auto& code = *GameUiManager::Get().cached<DiscountCodeScreen>();
    ASSERT_NE(code.discountCode(), nullptr);
    EXPECT_EQ(code.discountCode()->rewardId(), "9");
    // A code shown straight after its purchase has no refund button.
    EXPECT_FALSE(code.layout()->mc0_PromoCodeTopCenterGroup_mcContent_btnRefund->visible());
    // The description went at once with the request; any next opening shows it.
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 0);
    // Back leads to the rewards list.
    ASSERT_TRUE(hud().hasBackButtonCallback());
    tap(*hud().layout()->mc0_MenuHudTopLeftGroup_btnBack);
    game.frames(2);
    EXPECT_TRUE(shown<RewardScreen>());
    openDetail("r1");
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 1);
}

TEST_F(RewardScreenTest, TheHistoryButtonOpensTheCodesBought) {
    openList();
    tap(*screen().layout()->mc0_RewardsTopCenterGroup_mcContent_btnPurchased);
    game.frames(2);
    EXPECT_FALSE(shown<Spinner>());
    EXPECT_TRUE(shown<RewardHistoryScreen>());
    EXPECT_FALSE(shown<RewardScreen>());
}

// The HUD's settings start the fade by a real tap; the way back is started by calling the handler,
// so that the fade can be sampled while it runs.
TEST_F(RewardScreenTest, TheDescriptionFadesWhileTheHudsSettingsCoverIt) {
    openDetail("9");
    tap(*hud().layout()->mc0_MenuHudTopRightGroup_btnSettings);
    game.frames(60);
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 0);
    detail().onPopupHide();
    // Ten frames are part of the fade and 60 more finish it. A description that jumped back would
    // fail the check for a value below 1.
    game.frames(10);
    const double halfway = descriptionAlpha();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    game.frames(60);
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 1);
    // Every opening shows it whole at once.
    detail().onPopupShow();
    game.frames(5);
    openDetail("r1");
    EXPECT_DOUBLE_EQ(descriptionAlpha(), 1);
}

// Goes by the names of the buttons and by taps instead of calling Show, so the wiring from the HUD
// to the detail is covered too.
TEST_F(RewardScreenTest, TheHudsFirstTabOpensTheRewardsAndTapsLeadToAnOffer) {
    ASSERT_TRUE(game.tapOn("mcTabs/btnRewards"));
    game.frames(2);
    ASSERT_TRUE(shown<RewardScreen>());
    EXPECT_EQ(hud().layout()->mc0_MenuHudBottomCenterGroup_mcTabs->selectedIndex(),
              MenuHud::TAB_REWARD_POINTS);
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->asset()->mc0_btnRewards_mcContent_txtDescription->text(), "99% off");
    // The list ends where the HUD's bottom bar begins.
    const double bottom = list().localToGlobal({0, list().height()}).y;
    const double marker =
        screen().layout()->mc0_BottomHudTopLocatorGroup_mcBottomHudTop->localToGlobal({0, 0}).y;
    EXPECT_NEAR(bottom, marker, 0.5);

    ASSERT_NE(row(2), nullptr);
    tap(*row(2)->asset());
    game.frames(2);
    ASSERT_TRUE(shown<RewardDetailScreen>());
    EXPECT_EQ(game.textOf("txtVendorName"), "Sugar Bloom Bakery");
    setPoints(59);
    ASSERT_TRUE(game.tapOn("btnPurchase"));
    game.frames(30);
    EXPECT_EQ(game.textOf("mcAnimationWrapper/txtTitle"), "Not Enough Reward Points");
}

TEST_F(RewardScreenTest, TheFirstOpeningOffersTheRewardPointsTipOnce) {
    // SetUp marks the tip as seen for the other tests, so it has to be made unseen here before the
    // tab opens.
    me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, false);
    openList();
    EXPECT_TRUE(shown<TutorialRewardPointsPopup>());
    EXPECT_TRUE(shown<RewardScreen>());
}

// The list and an offer drawn headless: pictures for review.
class RewardPictureTest : public RewardScreenTest {
protected:
    RewardPictureTest() : RewardScreenTest(GameDriver::WithGraphics()) {}

    void save(const std::string& name) { SaveForReview(game, name, 5); }
};

TEST_F(RewardPictureTest, TheListAndAnOfferAreDrawn) {
    // Without a drawing surface there is nothing to save, so the test is skipped with the reason
    // instead of failing.
    if (!game.surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << game.graphicsError();
    openList();
    save("rewards-list");
    openDetail("r1");
    save("reward-detail");
}

}  // namespace
}  // namespace tulvane::testing
