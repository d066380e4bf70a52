/*
 * Follows a tap on a PurchaseButton through the premium-spend decision: spend at once, ask for
 * confirmation, or send the player for more. The fixture loads two priced items and can set up
 * PremiumUtil with a balance and two popup classes defined here. A tap on the button opens a popup
 * on layer 3, and a second tap on the popup's own button carries the decision on. What happened is
 * read from executed, clicks and the fields the popups record. The look and the tip of the large
 * and small forms are checked as well.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/PremiumStaticDataObject.h"
#include "framework/data/StaticDataManager.h"
#include "framework/graphics/ui/DialogComponent.h"
#include "framework/purchase/INeedMorePremiumPopup.h"
#include "framework/purchase/IPremiumConfirmPopup.h"
#include "framework/purchase/PremiumUtil.h"
#include "framework/widget/PurchaseButton.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

constexpr double kLargeW = 200, kLargeH = 40;

// A purchase whose carrying out is noted.
class NotedPurchase : public PurchaseData {
public:
    // The base gets an empty callback because execute() is overridden: carrying out just counts
    // here and does not lower the balance.
    NotedPurchase(std::string id, bool confirm, int& executed)
        : PurchaseData(std::move(id), Callback(), confirm), executed_(executed) {}
    void execute() override { ++executed_; }

private:
    // Refers to the fixture's counter, so a purchase must not outlive the fixture.
    int& executed_;
};

// The two popups of the premium-spend decision, as a program would make them: a panel
// with one button, which goes on with the purchase.
std::shared_ptr<platform::display::TimelineClip> PopupPanel() {
    // The panel stands at (220, 400) with the button at (20, 20) in it, so the button's corner is
    // at (240, 420) on the stage and the tests' tap at (250, 430) lands inside. Moving either one
    // means changing those taps.
    auto go = ButtonSkin();
    go->setName("btnGo");
    go->setPosition(20, 20);
    auto panel = FramedClip({{"", {0, 0, 200, 100, 0xFFFFFF}}}, {go});
    panel->setPosition(220, 400);
    return panel;
}

// Remembers the purchase it is set up with and carries it out when its button is tapped. asked is
// a plain pointer, so the purchase has to stay alive until then.
class ConfirmPopup : public DialogComponent, public IPremiumConfirmPopup {
public:
    ConfirmPopup() : DialogComponent(PopupPanel()) {
        // clip() is ready here because the DialogComponent base is constructed first. The cast is
        // unchecked, so PopupPanel() has to keep providing a TimelineClip named btnGo.
        addButton(std::make_unique<Button>(
            std::static_pointer_cast<platform::display::TimelineClip>(clip()->childByName("btnGo")),
            std::string("Yes"), Callback::Member(this, &ConfirmPopup::yes)));
    }
    void setup(PurchaseData& purchase) override {
        asked = &purchase;
        ++setups;
    }
    PurchaseData* asked = nullptr;
    int setups = 0;

private:
    void yes() {
        close();
        // The true marks the question as answered: the purchase is executed instead of opening
        // this popup once more.
        PremiumUtil::DoPurchase(*asked, true);
    }
};

// Takes either form of setup and notes the number it was given: the missing amount from the first,
// the price from the second, which also sets newer. Both keep onMore for the button to run.
class NeedMorePopup : public DialogComponent, public INeedMorePremiumPopup {
public:
    NeedMorePopup() : DialogComponent(PopupPanel()) {
        addButton(std::make_unique<Button>(
            std::static_pointer_cast<platform::display::TimelineClip>(clip()->childByName("btnGo")),
            std::string("More"), Callback::Member(this, &NeedMorePopup::more)));
    }
    void setup(std::int32_t missingAmount, Callback onMore) override {
        shown = missingAmount;
        onMore_ = std::move(onMore);
    }
    void setup(bool, std::int32_t price, Callback onMore) override {
        shown = price;
        newer = true;
        onMore_ = std::move(onMore);
    }
    // No test expects -1, so it stands for a popup that was never set up.
    std::int32_t shown = -1;
    bool newer = false;

private:
    void more() {
        // Closed first, because going on may open the confirmation, whose panel stands in the same
        // place.
        close();
        FunctionUtil::CallWithOptionalArgs(onMore_);
    }
    Callback onMore_;
};

// Both sizes have the four state frames and txtCost 4 pixels in. The large one adds txtLabel at x
// 100, where the item's button text appears.
std::shared_ptr<platform::display::TimelineClip> PurchaseSkin(bool large) {
    const double w = large ? kLargeW : kButtonW, h = large ? kLargeH : kButtonH;
    std::vector<std::pair<std::string, Box>> frames;
    for (const auto& [label, rgb] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"up", kUp}, {"over", kOver}, {"down", kDown}, {"dis", kDis}})
        frames.push_back({label, {0, 0, w, h, rgb}});
    std::vector<std::shared_ptr<platform::display::DisplayNode>> fields = {
        ButtonLabel("txtCost", 4, 4)};
    if (large) fields.push_back(ButtonLabel("txtLabel", 100, 4));
    return FramedClip(frames, fields);
}

// The item data is loaded for every test, but PremiumUtil is left to the tests themselves, so that
// one of them can run without it.
class PurchaseButtonTest : public DisplayUiTest {
protected:
    void SetUp() override {
        DisplayUiTest::SetUp();
        Singleton::Init<StaticDataManager>();
        auto document = std::make_shared<pugi::xml_document>();
        // A purchase refers to an item by id; price is what the balance is compared with and btn
        // is the text shown. The price of 1 is there for the singular wording of the tip.
        ASSERT_TRUE(document->load_string(R"(<datalist>
            <data id="ring" price="5" btn="Buy ring"/>
            <data id="one" price="1" btn="Buy one"/>
        </datalist>)"));
        StaticDataManager::Get().loadIndividualXML(
            StaticDataManager::PREMIUM, "premium.xml",
            StaticDataObject::Factory<PremiumStaticDataObject>(), document);
        ASSERT_NE(StaticDataManager::Get().getPremium("ring"), nullptr);
    }
    void setUpPremium() {
        Singleton::Init<PremiumUtil>();
        // The lambda reads balance when it is asked, so a test can change the balance after this
        // call. 3 is the layer on which showing() expects the popups.
        PremiumUtil::Get().setup([this] { return balance; }, UiComponentClass::Of<NeedMorePopup>(),
                                 UiComponentClass::Of<ConfirmPopup>(), 3);
    }
    // Replaces clip, purchase and button but not the counters, so executed and clicks go on adding
    // up over a test. PurchaseButton's second argument asks for the small form, hence !large.
    PurchaseButton& make(bool large, const std::string& id = "ring", bool confirm = false) {
        clip = PurchaseSkin(large);
        clip->setPosition(100, 100);
        ui().addToLayer(1, clip);
        purchase = std::make_shared<NotedPurchase>(id, confirm, executed);
        button = std::make_unique<PurchaseButton>(clip, !large, purchase,
                                                  Callback([this] { ++clicks; }));
        return *button;
    }
    // A popup can exist without having been opened, so it has to be visible and on the popup layer
    // to count.
    bool showing(const UiComponent& popup) const { return popup.visible() && popup.uiLayer() == 3; }

    std::shared_ptr<platform::display::TimelineClip> clip;
    std::shared_ptr<NotedPurchase> purchase;
    std::unique_ptr<PurchaseButton> button;
    std::int32_t balance = 10;
    int executed = 0;
    int clicks = 0;
};

TEST_F(PurchaseButtonTest, ALargeButtonShowsThePriceAndTheButtonTextInBold) {
    setUpPremium();
    make(true);
    Reference reference(kWidth, kHeight);
    // The texts stand at the skin's offsets (4, 4) and (100, 4) from the clip's corner.
    reference.box({100, 100, kLargeW, kLargeH, kUp})
        .text("5", 104, 104, 72, 22)
        .text("Buy ring", 200, 104, 72, 22);
    EXPECT_EQ(StageDifferences(reference, 0, "purchase-large"), 0);
    EXPECT_FALSE(button->tipText()) << "only a small one takes the tip";
}

TEST_F(PurchaseButtonTest, ASmallButtonGivesThePurchaseAsItsTip) {
    setUpPremium();
    make(false);
    EXPECT_EQ(button->tipText(), "Buy ring for 5 premiums");
    make(false, "one");
    EXPECT_EQ(button->tipText(), "Buy one for 1 premium");
    Reference reference(kWidth, kHeight);
    reference.box({100, 100, kButtonW, kButtonH, kUp}).text("1", 104, 104, 72, 22);
    EXPECT_EQ(StageDifferences(reference, 0, "purchase-small"), 0);
}

// What a tap leads to, by the balance and whether the purchase asks first; the popups'
// own buttons are tapped where they stand.
TEST_F(PurchaseButtonTest, ATapSpendsAsksOrSendsForMoreByTheBalance) {
    setUpPremium();
    // Fetched before the first tap, so the test can also check that neither popup is showing.
    auto& confirm = ui().getComponent<ConfirmPopup>();
    auto& more = ui().getComponent<NeedMorePopup>();

    make(true, "ring", false);
    tap(120, 110);
    EXPECT_EQ(executed, 1) << "covered and not asking: spent at once";
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(showing(confirm) || showing(more));

    // The same price and balance, but this purchase asks first. The button's own click is counted
    // at once, before the question is answered.
    make(true, "ring", true);
    tap(120, 110);
    EXPECT_EQ(executed, 1) << "nothing spent before the player says yes";
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(showing(confirm));
    EXPECT_EQ(confirm.asked, purchase.get());
    tap(250, 430);  // the confirmation's button
    EXPECT_FALSE(showing(confirm));
    EXPECT_EQ(executed, 2);

    // A balance of 2 against a price of 5 leaves 5 - 2 = 3 missing. It is set by hand because
    // executing a purchase did not lower it.
    balance = 2;
    tap(120, 110);
    EXPECT_EQ(executed, 2);
    ASSERT_TRUE(showing(more));
    EXPECT_EQ(more.shown, 3) << "the amount missing";
    // The balance is still 2, yet going on leads to the confirmation, since this purchase asks
    // first. That is the second setup of that popup.
    tap(250, 430);  // go on from the need-more popup
    EXPECT_FALSE(showing(more));
    EXPECT_TRUE(showing(confirm));
    EXPECT_EQ(confirm.setups, 2);
}

TEST_F(PurchaseButtonTest, SkippedDisabledOrMissingPurchasesSpendNothing) {
    setUpPremium();
    make(true);
    button->setSkipPurchase(true);
    tap(120, 110);
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(clicks, 1) << "the button's own click still runs";
    button->setSkipPurchase(false);
    // Skipping left out the purchase alone; disabling stops the click as well, so clicks stays at
    // 1.
    button->setEnabled(false);
    tap(120, 110);
    EXPECT_EQ(executed, 0);
    EXPECT_EQ(clicks, 1);

    // Left at the origin, so (10, 10) hits this clip and misses the earlier button at (100, 100).
    clip = PurchaseSkin(true);
    ui().addToLayer(1, clip);
    PurchaseButton bare(clip, false, nullptr, Callback([this] { ++clicks; }));
    tap(10, 10);
    EXPECT_TRUE(reported("purchase button clicked with no buy data set"));
    EXPECT_EQ(executed, 0);
}

TEST_F(PurchaseButtonTest, WithoutTheBalanceSetUpNothingIsSpent) {
    // Without setUpPremium() there is no balance to compare the price with, so the tap ends in two
    // reports instead of a purchase.
    make(true);
    tap(120, 110);
    EXPECT_TRUE(reported("Getting uninitialized Singleton: PremiumUtil"));
    EXPECT_TRUE(reported("Premium Util was not setup with a proper premium currency accessor!"));
    EXPECT_EQ(executed, 0);
}

TEST_F(PurchaseButtonTest, TheNewerNeedMorePopupIsToldThePrice) {
    Singleton::Init<PremiumUtil>();
    // The final true picks the newer setup, which is told the price of 5 and not the missing 3.
    PremiumUtil::Get().setup([] { return 2; }, UiComponentClass::Of<NeedMorePopup>(), std::nullopt,
                             3, true);
    make(true);
    tap(120, 110);
    auto& more = ui().getComponent<NeedMorePopup>();
    EXPECT_TRUE(more.newer);
    EXPECT_EQ(more.shown, 5);
    tap(250, 430);
    EXPECT_FALSE(showing(more));
    // This purchase does not itself ask for confirmation, yet going on from the popup still spends
    // nothing.
    EXPECT_EQ(executed, 0) << "no confirmation popup set up: nothing shows, nothing is spent";
}

}  // namespace
