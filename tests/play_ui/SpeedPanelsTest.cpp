// A speed visit of the play rules on the real panels: the hint, the countdown's
// "ready", "go", "wrong" and "correct" with their values, the product list taking a
// tap as the pick, the pick's result panel with its wish marker and vendor round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "play/PlayBalance.h"
#include "play/speed/SpeedController.h"
#include "play/ui/CountDownUI.h"
#include "play/ui/ItemListRenderer.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/SpeedGameHint.h"
#include "play/ui/SpeedProductResults.h"
#include "play/ui/VendorDetailPopup.h"
#include "play_ui/PanelWorld.h"

namespace tulvane::testing {
namespace {

// The helpers ask the game and the panels anew on each call, because the wanted tag, the products
// and the marks change from round to round.
class SpeedPanels : public PanelWorld {
protected:
    // Valid only while a speed visit is running, so call it after begin(). The tests that show a
    // panel by hand do without it.
    SpeedController& game() {
        SpeedController* running = PlayControllers::Speed();
        EXPECT_NE(running, nullptr);
        return *running;
    }
    bool carriesWanted(const std::string& product) {
        const auto tags = catalogue.tagsOf(product);
        // The wanted tag belongs to the current round, so the same product can give another answer
        // once the round has changed.
        return std::find(tags.begin(), tags.end(), game().wantedTag()) != tags.end();
    }
    std::shared_ptr<ItemListRenderer> rowOf(const std::string& product) {
        auto& list = *ProductListWidget::Get().itemList().list();
        const auto& rows = ProductListWidget::Get().itemList().listData();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->id() != product) continue;
            // Scrolls by an assumed 150 units a row, cut at the end of the list: row 4 asks for
            // 600, and if the list can scroll only to 500, it stays at 500.
            list.scrollToPosition(
                0, std::min(list.maxVerticalScrollPosition(), static_cast<double>(i) * 150));
            frames(1);
            return std::dynamic_pointer_cast<ItemListRenderer>(list.cellAt(static_cast<int>(i)));
        }
        return nullptr;
    }
    // Keeps the round's own product order. An empty string means that no product fits, so callers
    // assert on it before looking for a row.
    std::string firstWhere(bool wanted) {
        for (const auto& id : game().roundProducts())
            if (carriesWanted(id) == wanted) return id;
        return {};
    }
    const std::shared_ptr<platform::gpu::GpuTextLabel>& correctValue() {
        return CountDownUI::Get()
            .layout()
            ->mc0_CountDownCenterGroup_mcContent_mcTimeCorrect_txtValue;
    }
    const std::shared_ptr<orvex::UnscaledButton>& continueButton() {
        return SpeedProductResults::Get()
            .layout()
            ->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnContinue;
    }
};

// Plays a round with a wrong and then a right pick and goes on into the next. Each stretch of time
// is chosen to land inside one particular state, so the steps cannot be reordered.
TEST_F(SpeedPanels, AVisitOnThePanels) {
    begin(walkIn("speed", "easy", {"cake", "dress"}));
    EXPECT_EQ(game().state(), SpeedController::STATE_START);
    // The extra 0.05 s carries the clock past the five-second mark instead of landing right on it.
    seconds(5.05);
    EXPECT_EQ(game().state(), SpeedController::STATE_ANNOUNCE);
    auto& hint = SpeedGameHint::Get();
    EXPECT_TRUE(hint.visible());
    const auto tag = TagStaticDataObject::Get(game().wantedTag());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(
        hint.layout()
            ->mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcTag_mcContent_txtLabel
            ->text(),
        tag->name());
    EXPECT_EQ(
        hint.layout()
            ->mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcSlotTitle_txtSlotTitle
            ->text(),
        tag->slotData()->name());

    seconds(2);
    EXPECT_TRUE(CountDownUI::Get().visible());
    EXPECT_EQ(CountDownUI::Get().animatedClipController().currentAnim(), "ready");
    // "ready" has no seconds to report, so the value label has to stay hidden.
    EXPECT_FALSE(correctValue()->visible());
    // Thirteen frames bring "ready" to its end, which starts play; the 13 after the checks do the
    // same for "go" and hide the countdown.
    frames(13);
    // "ready" has ended: "go" plays while the list comes in and the clock runs.
    EXPECT_EQ(game().state(), SpeedController::STATE_PLAY);
    EXPECT_EQ(CountDownUI::Get().animatedClipController().currentAnim(), "go");
    EXPECT_TRUE(ProductListWidget::Get().visible());
    EXPECT_EQ(ProductListWidget::Get().itemList().listData().size(), 10u);
    frames(13);
    EXPECT_FALSE(CountDownUI::Get().visible());

    // A wrong pick: the value reads the seconds lost, the panel shows the product's own
    // value of the wanted slot, and the row is marked for the rest of the round.
    const std::string wrong = firstWhere(false);
    ASSERT_FALSE(wrong.empty());
    const auto wrongRow = rowOf(wrong);
    ASSERT_NE(wrongRow, nullptr);
    // Read after rowOf(), which lets a frame pass, and right before the tap. Only the penalty then
    // lies between the two readings, so they can be compared exactly.
    const double before = game().timeLeft();
    tapNode(*wrongRow);
    EXPECT_EQ(game().state(), SpeedController::STATE_GUESSED);
    EXPECT_DOUBLE_EQ(game().timeLeft(), before - PlayBalance::SpeedTimeLost("easy"));
    EXPECT_EQ(CountDownUI::Get().animatedClipController().currentAnim(), "wrong");
    EXPECT_EQ(CountDownUI::Get()
                  .layout()
                  ->mc0_CountDownCenterGroup_mcContent_mcTimeWrong_txtValue->text(),
              CountDownUI::SecondsText(-PlayBalance::SpeedTimeLost("easy")));
    // The label of the "correct" clip is given the loss as well, with its minus sign, although
    // "wrong" is the clip that plays.
    EXPECT_EQ(correctValue()->text().front(), '-');
    auto& results = SpeedProductResults::Get();
    EXPECT_TRUE(results.visible());
    EXPECT_EQ(results.like().shownAnim(), "notMatch");
    frames(12);
    tapNode(*continueButton());
    // A wrong pick does not end the round: Continue leads back to play with the same products.
    EXPECT_EQ(game().state(), SpeedController::STATE_PLAY);
    frames(12);
    // Looked up again, since the mark has to show on whatever cell the list now holds for the
    // product.
    auto row = rowOf(wrong);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->asset()->mc0_mcLabel->visible());
    EXPECT_EQ(row->asset()->mc0_mcLabel->currentLabel(), "rejected");
    EXPECT_FALSE(row->asset()->mc0_mcProductName->visible());

    // A right pick: "correct" with the seconds won, "match" with the wanted tag's name.
    const std::string right = firstWhere(true);
    ASSERT_FALSE(right.empty());
    tapNode(*rowOf(right));
    EXPECT_EQ(CountDownUI::Get().animatedClipController().currentAnim(), "correct");
    EXPECT_TRUE(correctValue()->visible());
    EXPECT_EQ(correctValue()->text(),
              CountDownUI::SecondsText(PlayBalance::SpeedTimeGained("easy")));
    EXPECT_EQ(results.like().shownAnim(), "match");
    EXPECT_EQ(results.like().shownText(), tag->name());
    frames(12);
    tapNode(*continueButton());
    // Rounds count from 0, so 1 is the second round. The index and the state change within the
    // Continue tap, before a frame passes.
    EXPECT_EQ(game().roundIndex(), 1);
    EXPECT_EQ(game().state(), SpeedController::STATE_ANNOUNCE);
    frames(12);
    // The next round starts without marks.
    seconds(2.6);
    ASSERT_EQ(game().state(), SpeedController::STATE_PLAY);
    for (const auto& id : game().roundProducts()) {
        // A product without a cell is skipped; the others must not carry over "rejected" or any
        // other label.
        if (auto next = rowOf(id)) {
            EXPECT_FALSE(next->asset()->mc0_mcLabel->visible()) << id;
        }
    }
}

// Shows the countdown by hand, without a visit, to check its texts and when its callback runs.
TEST_F(SpeedPanels, TheSecondsOfTheCountdown) {
    EXPECT_EQ(CountDownUI::SecondsText(6), "6s");
    EXPECT_EQ(CountDownUI::SecondsText(-3), "-3s");
    // Zero seconds means there is no value to tell, so both labels stay hidden even though the
    // clip is "correct".
    auto& countDown = CountDownUI::Show("correct", nullptr, 0);
    EXPECT_FALSE(
        countDown.layout()->mc0_CountDownCenterGroup_mcContent_mcTimeCorrect_txtValue->visible());
    EXPECT_FALSE(
        countDown.layout()->mc0_CountDownCenterGroup_mcContent_mcTimeWrong_txtValue->visible());
    // Hidden at once, it calls nothing back.
    int ended = 0;
    CountDownUI::Show("ready", Callback([&] { ++ended; }));
    CountDownUI::Hide();
    // Well beyond the 13 frames that "ready" needs to end, so a callback left over from the hidden
    // countdown would have run by now.
    frames(30);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(countDown.visible());
    CountDownUI::Show("ready", Callback([&] { ++ended; }));
    frames(13);
    // The counter was still 0 before this second showing, so the 1 comes from it alone and proves
    // that hiding did not disable later callbacks.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(countDown.visible());
}

TEST_F(SpeedPanels, TheResultPanelShowsHowThePickFitsTheWantedSlot) {
    struct Case {
        const char* product;
        const char* anim;
        const char* text;
    };
    // A one-tier vanilla cake; a dress carries no value of the cake's slots.
    const Case cases[] = {{"1010001", "match", "One Tier"},
                          {"1010001", "notMatch", "One Tier"},
                          {"1030001", "nothing", ""}};
    const char* wanted[] = {"cakeTiersOne", "cakeTiersThree", "cakeTiersOne"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The panel is shown three times without being hidden in between, so each call has to
        // replace the marker and text of the one before.
        SpeedProductResults::Show(wanted[i], ItemStaticDataObject::Get(cases[i].product), nullptr);
        auto& like = SpeedProductResults::Get().like();
        EXPECT_EQ(like.shownAnim(), cases[i].anim) << i;
        EXPECT_EQ(like.shownText(), cases[i].text) << i;
        EXPECT_TRUE(like.tagClip()->visible()) << i;
    }
    // Without a callback, Continue still plays out and hides the panel.
    frames(12);
    tapNode(*continueButton());
    frames(12);
    EXPECT_FALSE(SpeedProductResults::Get().visible());
}

// The counter tells a real Continue from a detour: visiting the vendor must leave it at 0, and two
// quick taps must raise it only to 1.
TEST_F(SpeedPanels, TheResultPanelContinuesOnceAndComesBackFromTheVendorPopup) {
    const auto item = ItemStaticDataObject::Get("1010001");
    ASSERT_NE(item, nullptr);
    int closed = 0;
    SpeedProductResults::Show("cakeTiersThree", item, Callback([&] { ++closed; }));
    auto& results = SpeedProductResults::Get();
    // Another value of the wanted slot, by name.
    EXPECT_EQ(results.like().shownAnim(), "notMatch");
    EXPECT_EQ(results.like().shownText(), "One Tier");
    const auto& l = *results.layout();
    EXPECT_EQ(
        l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtProductName->text(),
        item->name());
    EXPECT_EQ(
        l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtVendorName->text(),
        "Sugar Bloom Bakery");
    frames(12);

    // The vendor popup takes the place of the result panel, which is hidden meanwhile and not
    // closed.
    tapNode(*l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnVendorInfo);
    frames(12);
    EXPECT_FALSE(results.visible());
    auto& vendor = VendorDetailPopup::Get();
    ASSERT_TRUE(vendor.visible());
    EXPECT_EQ(vendor.vendor()->id(), "101");
    tapNode(*vendor.layout()->mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_btnClose);
    // The result is back within the close tap itself, while the popup needs some frames more to
    // leave.
    EXPECT_TRUE(results.visible());
    frames(12);
    EXPECT_FALSE(vendor.visible());
    EXPECT_EQ(closed, 0);

    // No frame passes between the taps, so the second one meets a panel that is already leaving
    // and must not run the callback again.
    tapNode(*continueButton());
    tapNode(*continueButton());
    EXPECT_EQ(closed, 1);
    frames(12);
    EXPECT_FALSE(results.visible());
}

}  // namespace
}  // namespace tulvane::testing
