// The one-time tips on the tutorial package as built: each shows only while its promo
// bit is clear, sets the bit at the tap on its closing Continue and runs its close
// callback once it has left the screen; the reward-points tip follows the player's
// reward points.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "orvex/ConvertedClip.h"
#include "support/ShellUiFixture.h"
#include "ui/generated/newUserFlow_GettingStarted.h"
#include "ui/generated/newUserFlow_ProposalGameTip.h"
#include "ui/generated/newUserFlow_RewardsPointsTip.h"
#include "ui/generated/newUserFlow_SpeedGameTip.h"
#include "ui/generated/newUserFlow_WalkInsTip.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/nuf/TutorialProposalGamePopup.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/nuf/TutorialSpeedGamePopup.h"
#include "ui/nuf/TutorialWalkInsPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/popup/PopupText.h"

namespace tulvane::testing {
namespace {

using Layer = GameUiManager;

// Covers the three-page getting-started tip, the four single-page tips and the link from a cash
// gain to the reward-points tip. Closing is checked in two steps: the promo bit right after the
// tap, the callback only after more frames.
class TutorialTipTest : public ShellUiTest {
protected:
    TutorialTipTest() {
        // The player data offers the tip through this hook when cash is added, so without it no
        // gain could open the tip. It is static and outlives the fixture, which is why the
        // destructor clears it.
        UserDataObject::SetRewardPointsTip([] { return TutorialRewardPointsPopup::CheckShow(); });
    }
    ~TutorialTipTest() override { UserDataObject::SetRewardPointsTip(nullptr); }

    static bool bit(std::int32_t n) { return me()->getPromoBit(n); }
    static newUserFlow_GettingStarted& started() {
        return *ui().getComponent<TutorialGettingStartedPopup>().layout();
    }
    static const std::shared_ptr<orvex::ConvertedClip>& startedContent() {
        return started().mc0_GettingStartedPopupCenterGroup_mcContent;
    }
    // The Continue of the page on screen.
    void tapContinue() {
        const auto& l = started();
        // The layout holds the buttons of all three pages at once. The one to tap is the first
        // that the display's tree contains, so the test need not track the page itself.
        for (const auto& button :
             {l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStorySoFarContent_btnContinue,
              l.mc0_GettingStartedPopupCenterGroup_mcContent_mcFameAndRewardsContent_btnContinue,
              l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_btnContinue}) {
            if (display.root()->contains(button.get())) {
                tapOn(*button);
                return;
            }
        }
        ADD_FAILURE() << "no page on screen";
    }
};

TEST_F(TutorialTipTest, ThreeContinueTapsCloseTheGettingStartedTipAndSetBit11) {
    // Sets an unrelated bit beforehand, so that the test can tell adding a bit from overwriting
    // the whole value.
    me()->setPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS, true);
    int closed = 0;
    ASSERT_TRUE(TutorialGettingStartedPopup::CheckShow(Callback([&] { ++closed; })));
    auto& tip = ui().getComponent<TutorialGettingStartedPopup>();
    EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, tip));
    EXPECT_EQ(started()
                  .mc0_GettingStartedPopupCenterGroup_mcContent_mcStorySoFarContent_txtDescription1
                  ->text(),
              PopupText("tutorial.storySoFar"));
    // This text belongs to the last page and is read while the first is showing, so the texts of
    // later pages must be filled in when the tip opens.
    EXPECT_EQ(
        started()
            .mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_txtDescription3->text(),
        PopupText("tutorial.story3"));
    // Read before any frame has run: the clip is put on its label as part of showing.
    EXPECT_EQ(startedContent()->currentLabel(), "in");
    frames(12);

    tapContinue();
    // The label changes with the tap itself. The frames that follow let the page finish moving
    // before the next button is looked up.
    EXPECT_EQ(startedContent()->currentLabel(), "goto2");
    frames(12);
    tapContinue();
    EXPECT_EQ(startedContent()->currentLabel(), "goto3");
    frames(12);
    EXPECT_FALSE(bit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED)) << "page turns set nothing";

    tapContinue();
    EXPECT_EQ(startedContent()->currentLabel(), "out");
    EXPECT_TRUE(bit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED)) << "set at the tap";
    EXPECT_EQ(closed, 0) << "the callback waits for the out animation";
    // A second tap while the tip is leaving. Its button is still on screen, and the count below
    // shows that it does not close the tip twice.
    tapContinue();
    frames(12);
    EXPECT_FALSE(onLayer(Layer::LAYER_POPUP_OVER, tip));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(bit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS)) << "the other bits are kept";
    EXPECT_FALSE(bit(UserDataObject::BIT_TUTORIAL_WALKINS));
    // Bits 0 and 11 give 1 + 2048 = 2049, so comparing the whole number also proves that no other
    // bit was set.
    EXPECT_EQ(me()->data()["promoBits"].asNumber(), (1 << 0) | (1 << 11));

    // A refused show returns false and must drop its callback, so the same counter is passed again
    // to catch a stray call.
    EXPECT_FALSE(TutorialGettingStartedPopup::CheckShow(Callback([&] { ++closed; })));
    frames(24);
    EXPECT_EQ(closed, 1) << "with the bit set the callback never runs";
    EXPECT_FALSE(tip.visible());
}

TEST_F(TutorialTipTest, LeavingOnAnEarlyPageShowsTheTutorialAgainFromPageOne) {
    ASSERT_TRUE(TutorialGettingStartedPopup::CheckShow());
    frames(12);
    tapContinue();
    frames(12);
    // The tip is on its second page here. Its bit is set only by the third tap, so nothing records
    // that it was partly read.
    restart();
    EXPECT_FALSE(bit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED));
    ASSERT_TRUE(TutorialGettingStartedPopup::CheckShow());
    EXPECT_EQ(startedContent()->currentLabel(), "in");
    // The label alone would not show that the clip was rewound, so the frame number is checked
    // too.
    EXPECT_EQ(startedContent()->currentFrame(), 1);

    // Replaying: a cleared bit shows it again, and closing sets it again.
    me()->setPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED, true);
    me()->setPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED, false);
    ASSERT_TRUE(TutorialGettingStartedPopup::CheckShow());
    // Three taps, one for each page. The bit is set at the last tap, so no frames are needed after
    // the loop.
    for (int page = 0; page < 3; ++page) {
        frames(12);
        tapContinue();
    }
    EXPECT_TRUE(bit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED));
}

// A single-page tip: its layout's Continue and its bit.
struct Tip {
    std::string name;
    std::int32_t bit;
    // Returns true when the tip was shown and false when its bit is already set.
    std::function<bool(Callback)> checkShow;
    std::function<GpuUiComponent&()> component;
    std::function<const platform::gpu::GpuNode&()> button;
};

// The order matters little to the result: each tip is closed before the next is offered, and its
// bit stays set for the rest of the test.
std::vector<Tip> Tips() {
    return {
        {"walk-ins", UserDataObject::BIT_TUTORIAL_WALKINS,
         [](Callback cb) { return TutorialWalkInsPopup::CheckShow(std::move(cb)); },
         []() -> GpuUiComponent& {
             // The return type has to be written out. Left to deduction the lambda would return by
             // value and try to copy the component.
             return GameUiManager::Get().getComponent<TutorialWalkInsPopup>();
         },
         []() -> const platform::gpu::GpuNode& {
             return *GameUiManager::Get()
                         .getComponent<TutorialWalkInsPopup>()
                         .layout()
                         ->mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue;
         }},
        {"proposal game", UserDataObject::BIT_TUTORIAL_PROPOSAL_GAME,
         [](Callback cb) { return TutorialProposalGamePopup::CheckShow(std::move(cb)); },
         []() -> GpuUiComponent& {
             return GameUiManager::Get().getComponent<TutorialProposalGamePopup>();
         },
         []() -> const platform::gpu::GpuNode& {
             return *GameUiManager::Get()
                         .getComponent<TutorialProposalGamePopup>()
                         .layout()
                         ->mc0_ProposalGameTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue;
         }},
        {"speed game", UserDataObject::BIT_TUTORIAL_SPEED_GAME,
         [](Callback cb) { return TutorialSpeedGamePopup::CheckShow(std::move(cb)); },
         []() -> GpuUiComponent& {
             return GameUiManager::Get().getComponent<TutorialSpeedGamePopup>();
         },
         []() -> const platform::gpu::GpuNode& {
             return *GameUiManager::Get()
                         .getComponent<TutorialSpeedGamePopup>()
                         .layout()
                         ->mc0_SpeedGameTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue;
         }},
        {"reward points", UserDataObject::BIT_TUTORIAL_REWARD_POINTS,
         [](Callback cb) { return TutorialRewardPointsPopup::CheckShow(std::move(cb)); },
         []() -> GpuUiComponent& {
             return GameUiManager::Get().getComponent<TutorialRewardPointsPopup>();
         },
         []() -> const platform::gpu::GpuNode& {
             return *GameUiManager::Get()
                         .getComponent<TutorialRewardPointsPopup>()
                         .layout()
                         ->mc0_RewardsPointsTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue;
         }},
    };
}

// The same player goes through all four tips, so the promo bits pile up and each step is measured
// against the value just before its tap.
TEST_F(TutorialTipTest, EachSinglePageTipSetsOnlyItsOwnBitAndCallsBackAfterLeaving) {
    for (const Tip& tip : Tips()) {
        SCOPED_TRACE(tip.name);
        int closed = 0;
        ASSERT_TRUE(tip.checkShow(Callback([&] { ++closed; })));
        EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, tip.component()));
        frames(12);
        // Read after the tip is up and before the tap, so the difference below comes from the tap
        // alone.
        const double before = me()->data()["promoBits"].asNumber();
        tapOn(tip.button());
        EXPECT_TRUE(bit(tip.bit));
        // The sum is right only if the bit was clear and no other changed: a tip with bit n must
        // add exactly 2 to the power n.
        EXPECT_EQ(me()->data()["promoBits"].asNumber(), before + (1 << tip.bit));
        EXPECT_EQ(closed, 0);
        // Taps again during the out animation, which must neither restart the closing nor add a
        // second callback.
        tapOn(tip.button());
        frames(12);
        EXPECT_FALSE(onLayer(Layer::LAYER_POPUP_OVER, tip.component()));
        EXPECT_EQ(closed, 1) << "once, after the out animation";
        // The bit set in this round refuses the tip at once, so this callback is dropped and the
        // count stays at 1.
        EXPECT_FALSE(tip.checkShow(Callback([&] { ++closed; })));
        EXPECT_EQ(closed, 1);
    }
}

// Offering order is walk-ins, speed, walk-ins. The second walk-ins call reuses the component that
// is already up, moves it above the speed tip and replaces its callback.
TEST_F(TutorialTipTest, ATipOfferedAgainWhileUpComesToTheTopWithTheLatestCallback) {
    int first = 0, second = 0;
    ASSERT_TRUE(TutorialWalkInsPopup::CheckShow(Callback([&] { ++first; })));
    ASSERT_TRUE(TutorialSpeedGamePopup::CheckShow());
    ASSERT_TRUE(TutorialWalkInsPopup::CheckShow(Callback([&] { ++second; })));
    auto& walkIns = ui().getComponent<TutorialWalkInsPopup>();
    auto& speed = ui().getComponent<TutorialSpeedGamePopup>();
    const auto& layer = *ui().getLayer(Layer::LAYER_POPUP_OVER);
    // A later child is drawn over an earlier one, so the greater index means the walk-ins tip
    // covers the speed tip and receives the tap below.
    EXPECT_GT(layer.childIndex(walkIns.asset().get()), layer.childIndex(speed.asset().get()));
    frames(12);
    tapOn(
        *walkIns.layout()->mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue);
    frames(12);
    // The replaced callback is discarded, not queued: only the latest one runs when the tip
    // leaves.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(onLayer(Layer::LAYER_POPUP_OVER, speed)) << "each tip closes on its own";
    EXPECT_FALSE(bit(UserDataObject::BIT_TUTORIAL_SPEED_GAME));
}

TEST_F(TutorialTipTest, TheRewardPointsTipOpensWhenAGainLeavesAThousandOrMore) {
    auto tipShown = [] {
        // Before the first offer the tip may not have been made, so null counts as not shown.
        // Asking the cache also avoids creating the tip just to look for it.
        const auto* tip = GameUiManager::Get().cached<TutorialRewardPointsPopup>();
        return tip && onLayer(Layer::LAYER_POPUP_OVER, *tip);
    };
    // One short of the threshold, to pin the boundary: 999 offers nothing, and the next 1 brings
    // the cash to exactly the threshold and does.
    ASSERT_TRUE(me()->addCash(999, true, "test"));
    EXPECT_FALSE(tipShown());
    ASSERT_TRUE(me()->addCash(1, false, "test"));  // a bought gain counts as well
    EXPECT_EQ(me()->cash(), UserDataObject::REWARD_TUTORIAL_THRESHOLD);
    EXPECT_TRUE(tipShown());
    auto& tip = ui().getComponent<TutorialRewardPointsPopup>();
    EXPECT_EQ(
        tip.layout()
            ->mc0_RewardsPointsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription1
            ->text(),
        PopupText("tutorial.rewards1"));
    frames(12);
    tapOn(*tip.layout()
               ->mc0_RewardsPointsTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue);
    frames(12);
    EXPECT_TRUE(bit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS));
    // The cash is still over the threshold after this gain, so only the promo bit keeps the tip
    // away.
    ASSERT_TRUE(me()->addCash(5, true, "test"));
    EXPECT_FALSE(tipShown()) << "seen once";
}

// Cash at or above the threshold is not enough: the tip may be offered only by an addition that
// succeeded. Both cases begin above the threshold and then make an addition that returns false.
TEST_F(TutorialTipTest, AnAdditionThatFailedOffersNoTipEvenAtAThousand) {
    struct Case {
        const char* name;
        // Leaves the player at 1000 or more without having offered the tip.
        std::function<void()> reachAThousand;
        std::int32_t amount;
    };
    const Case cases[] = {
        {"refused write after tampering", [] { me()->data().set("freeCash", 1200); }, 5},
        {"negative amount",
         [] {
             // The hook is taken out while the cash rises to 1200, since that gain would open the
             // tip by itself, and is put back before the addition under test.
             UserDataObject::SetRewardPointsTip(nullptr);
             me()->addCash(1200, true, "test");
             UserDataObject::SetRewardPointsTip(
                 [] { return TutorialRewardPointsPopup::CheckShow(); });
         },
         -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().hideAll();
        // A new player for each case keeps the cash and promo bits of one case out of the next.
        newPlayer(kCreated);
        c.reachAThousand();
        // Without this the test could pass for the wrong reason, with no tip simply because the
        // cash was too low.
        ASSERT_GE(me()->cash(), UserDataObject::REWARD_TUTORIAL_THRESHOLD);
        EXPECT_FALSE(me()->addCash(c.amount, true, "test"));
        const auto* tip = ui().cached<TutorialRewardPointsPopup>();
        EXPECT_FALSE(tip && onLayer(Layer::LAYER_POPUP_OVER, *tip));
    }
}

// The bonus is paid inside DailyBonusPopup::CheckShow, and that gain calls the tip's hook. The tip
// therefore joins the layer during the call, and the bonus popup must still end up above it.
TEST_F(TutorialTipTest, TheDailyBonusThatReachesAThousandOpensTheTipUnderTheBonusPopup) {
    ASSERT_TRUE(me()->addCash(960, true, "test"));
    at(kCreated + kDay);
    ASSERT_TRUE(DailyBonusPopup::CheckShow());
    // 960 plus a bonus of 50 crosses the threshold in a single step.
    EXPECT_EQ(me()->cash(), 1010);
    const auto* tip = ui().cached<TutorialRewardPointsPopup>();
    ASSERT_NE(tip, nullptr);
    const auto& layer = *ui().getLayer(Layer::LAYER_POPUP_OVER);
    const int tipAt = layer.childIndex(tip->asset().get());
    // Checked on its own because a negative index, for a tip missing from the layer, would let the
    // comparison below pass.
    EXPECT_GE(tipAt, 0);
    EXPECT_GT(layer.childIndex(ui().getComponent<DailyBonusPopup>().asset().get()), tipAt);
}

}  // namespace
}  // namespace tulvane::testing
