// A proposal visit of the play rules on the real panels: the category cells, the
// product list with its product popup, the result with its wish markers, hearts and
// label, the bottom bar and the "Wants" panel, and the path once proposals run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/string/StringManager.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/ItemDetailPopup.h"
#include "play/ui/ItemListRenderer.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/ProposalBottomHud.h"
#include "play/ui/ProposalClientLike.h"
#include "play/ui/ProposalList.h"
#include "play/ui/ProposalProductResultWidget.h"
#include "play_ui/PanelWorld.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/YesNoPopup.h"

namespace tulvane::testing {
namespace {

// Each helper goes through the running game rather than through stored state, so the tests can mix
// taps on panels with direct controller calls and still read the current situation.
class ProposalPanels : public PanelWorld {
protected:
    // The constructor runs before SetUp(), so the texts are in place before any panel is built.
    // The tests compare against these strings, such as "Wants" and "Are You Sure?".
    ProposalPanels() {
        auto strings = std::make_shared<pugi::xml_document>();
        strings->load_file(
            (std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / "strings.xml").c_str());
        StringManager::setStrings(strings);
    }

    // Looks the controller up on every call instead of keeping it. A proposal visit has to be
    // running, so call this only after begin().
    ProposalController& game() {
        ProposalController* running = PlayControllers::Proposal();
        EXPECT_NE(running, nullptr);
        return *running;
    }
    // How many of the category's wishes the product carries.
    int matches(const std::string& category, const std::string& product) {
        // Counts wishes, not tags: each comparison adds 0 or 1. With wishes {a, b, c} and tags {a,
        // b, x} the result is 2.
        int n = 0;
        const auto tags = catalogue.tagsOf(product);
        for (const auto& wish : game().getTagLikes(category))
            n += std::find(tags.begin(), tags.end(), wish) != tags.end();
        return n;
    }
    // The list's row of the product, scrolled into view.
    std::shared_ptr<ItemListRenderer> rowOf(const std::string& product) {
        // The position in listData() doubles as the cell index, so the lookup holds only while the
        // list shows its data unfiltered and in order.
        auto& list = *ProductListWidget::Get().itemList().list();
        const auto& rows = ProductListWidget::Get().itemList().listData();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->id() != product) continue;
            // As far down as the row is down the list: the whole row is then in view,
            // whatever the rows' height.
            list.scrollToPosition(
                0, list.maxVerticalScrollPosition() * static_cast<double>(i) /
                       static_cast<double>(std::max<std::size_t>(1, rows.size() - 1)));
            // A frame passes between the scroll and the lookup so that the list can bring up the
            // cells of its new position. The result is null for a product not in the list and also
            // when the index has no cell, so callers check it.
            frames(1);
            return std::dynamic_pointer_cast<ItemListRenderer>(list.cellAt(static_cast<int>(i)));
        }
        return nullptr;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. That is why the caller
    // asserts the resulting state itself before going on.
    void propose(const std::string& product) {
        auto row = rowOf(product);
        ASSERT_NE(row, nullptr) << product;
        tapNode(*row);
        ASSERT_EQ(ItemDetailPopup::Get().item()->id(), product);
        // The popup already holds the item at the moment of the tap, but its button is tapped only
        // after the opening has had some frames to play.
        frames(12);
        tapNode(*ItemDetailPopup::Get()
                     .layout()
                     ->mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnConfirm);
    }
};

// Runs one proposal from list to shop to result and back. The steps depend on each other: the
// labels and hearts checked at the end come from the single proposal made in the middle.
TEST_F(ProposalPanels, AVisitOnThePanels) {
    const std::vector<std::string> categories = {"cake", "dress", "flower", "venue"};
    begin(walkIn("proposal", "easy", categories));
    auto& list = ProposalList::Get();
    ASSERT_TRUE(list.visible());
    frames(12);
    // Nothing has been proposed yet, so the hearts rest on their first frame. The same frame later
    // shows that an untouched category stayed untouched.
    EXPECT_EQ(list.element(0).progress()->currentFrame(), 1);
    // A category with a product on offer that carries two of the three wishes.
    std::size_t open = 0;
    // Exactly two wishes are needed so that one proposal covers both outcomes, "match" and
    // "notMatch". The outer loop stops after the first category with a hit, but the inner one runs
    // on, so the last fitting product of that category is taken.
    std::string two;
    for (std::size_t c = 0; c < categories.size() && two.empty(); ++c) {
        for (const auto& id : game().offeredProducts(categories[c])) {
            if (matches(categories[c], id) == 2) {
                two = id;
                open = c;
            }
        }
    }
    ASSERT_FALSE(two.empty());
    const std::string category = categories[open];

    tapNode(*list.element(open).button());
    EXPECT_EQ(game().state(), ProposalController::STATE_SHOP);
    frames(12);
    EXPECT_FALSE(list.visible());
    EXPECT_TRUE(ProposalBottomHud::Get().visible());
    auto& wants = ProposalClientLike::Get();
    EXPECT_EQ(
        wants.layout()
            ->mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_txtClientLikeTitle
            ->text(),
        "Wants");
    // Before the first proposal all three wishes are still hidden, which is the baseline for the
    // "reveal" check further down.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(wants.like(i).shownAnim(), "unknown") << i;

    // Rows show the offered products in their order, with their names.
    const auto offered = game().offeredProducts(category);
    const auto& shown = ProductListWidget::Get().itemList().listData();
    ASSERT_EQ(shown.size(), offered.size());
    for (std::size_t i = 0; i < offered.size(); ++i) EXPECT_EQ(shown[i]->id(), offered[i]);
    auto first = std::dynamic_pointer_cast<ItemListRenderer>(
        ProductListWidget::Get().itemList().list()->cellAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->asset()->mc0_mcProductName_txtProductName->text(), shown[0]->name());
    // The label stands for an earlier result, so it has to be hidden on a product that was not
    // proposed yet.
    EXPECT_FALSE(first->asset()->mc0_mcLabel->visible());

    // Read before the proposal so that the check afterwards shows a cost of exactly one, whatever
    // number the difficulty starts with.
    const std::int32_t proposals = game().numProposals();
    propose(two);
    ASSERT_EQ(game().state(), ProposalController::STATE_RESULT);
    EXPECT_EQ(game().numProposals(), proposals - 1);
    // The list is leaving: a tap on one of its rows is no pick.
    auto& strip = *ProductListWidget::Get().itemList().list();
    std::shared_ptr<ItemListRenderer> another;
    // Not every index needs to have a cell or an item at this moment, so both are tested. The
    // first row showing a product other than the proposed one is taken.
    for (int i = 0; i < strip.items()->count() && !another; ++i) {
        auto cell = std::dynamic_pointer_cast<ItemListRenderer>(strip.cellAt(i));
        if (cell && cell->item() && cell->item()->id() != two) another = cell;
    }
    ASSERT_NE(another, nullptr);
    // No frames have passed since the confirm tap, so the rows are still there to be hit. The
    // popup must keep the proposed item and the state must not move.
    tapNode(*another);
    EXPECT_EQ(ItemDetailPopup::Get().item()->id(), two);
    EXPECT_EQ(game().state(), ProposalController::STATE_RESULT);
    // Long enough for markers, hearts and label to play out. The checks below read resting labels
    // and would fail in the middle of an animation.
    frames(60);

    auto& result = ProposalProductResultWidget::Get();
    EXPECT_TRUE(result.visible());
    const auto wishes = game().getTagLikes(category);
    const auto tags = catalogue.tagsOf(two);
    // Marker i belongs to wish i, so the expected animation is worked out per index. With two
    // wishes carried, the loop sees "match" twice and "notMatch" once.
    for (std::size_t i = 0; i < 3; ++i) {
        const bool carries = std::find(tags.begin(), tags.end(), wishes[i]) != tags.end();
        EXPECT_EQ(result.like(i).shownAnim(), carries ? "match" : "notMatch") << i;
        if (carries) {
            EXPECT_EQ(result.like(i).shownText(), TagStaticDataObject::Get(wishes[i])->name());
        }
    }
    const auto& hearts =
        result.layout()->mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcHearts;
    // Two carried wishes bring the hearts to rest at "heart3InEnd" with the label "favorite". The
    // bottom bar has to end on the same hearts as the result panel.
    EXPECT_FALSE(hearts->isPlaying());
    EXPECT_EQ(hearts->currentLabel(), "heart3InEnd");
    EXPECT_EQ(
        result.layout()
            ->mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcLabelAnimation_mcLabel
            ->currentLabel(),
        "favorite");
    EXPECT_EQ(ProposalBottomHud::Get()
                  .layout()
                  ->mc0_ProposalBottomHudBottomRightGroup_mcContent_mcProposalCurrentState_mcHearts
                  ->currentLabel(),
              "heart3InEnd");
    // Two wishes became known: only those play "reveal".
    for (std::size_t i = 0; i < 3; ++i) {
        const bool carries = std::find(tags.begin(), tags.end(), wishes[i]) != tags.end();
        EXPECT_EQ(wants.like(i).shownAnim(), carries ? "reveal" : "unknown") << i;
    }

    tapNode(
        *result.layout()
             ->mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_btnContinueShopping);
    EXPECT_EQ(game().state(), ProposalController::STATE_SHOP);
    frames(12);
    // The proposed product's row shows its label instead of its name plate.
    auto row = rowOf(two);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->asset()->mc0_mcLabel->visible());
    EXPECT_EQ(row->asset()->mc0_mcLabel->currentLabel(), "favorite");
    EXPECT_FALSE(row->asset()->mc0_mcProductName->visible());

    // Back on the list only the category just left animates its hearts.
    tapNode(*ProposalBottomHud::Get()
                 .layout()
                 ->mc0_ProposalBottomHudBottomLeftGroup_mcContent_mcProposalBack_btnProposalBack);
    EXPECT_EQ(game().state(), ProposalController::STATE_LIST);
    frames(10);
    // Any category other than the open one will do: index 1 if the first was opened, otherwise
    // index 0.
    const std::size_t other = open == 0 ? 1 : 0;
    // Ten frames in, the hearts of the category just left are still moving; the check after 40
    // more frames finds them stopped at their end label.
    EXPECT_TRUE(list.element(open).progress()->isPlaying());
    EXPECT_FALSE(list.element(other).progress()->isPlaying());
    EXPECT_EQ(list.element(other).progress()->currentFrame(), 1);
    // A category with a proposal swaps its large icon for the small container, while the other
    // category keeps the large one.
    EXPECT_FALSE(list.element(open).content()->childByName("mcIcon")->visible());
    EXPECT_TRUE(list.element(open).content()->childByName("mcIconSmallContainer")->visible());
    EXPECT_TRUE(list.element(other).content()->childByName("mcIcon")->visible());
    frames(40);
    EXPECT_EQ(list.element(open).progress()->currentLabel(), "heart3InEnd");
    EXPECT_FALSE(list.element(open).progress()->isPlaying());
}

// Covers the two ways to back out: cancelling a product costs no proposal, and the finish button
// ends nothing until the question is answered with yes.
TEST_F(ProposalPanels, PassLeavesTheListAsItWasAndTheFinishButtonAsksWhileProposalsAreLeft) {
    begin(walkIn("proposal", "easy", {"cake"}));
    frames(12);
    ProposalList::Get().element(0).button();
    tapNode(*ProposalList::Get().element(0).button());
    frames(12);
    const auto offered = game().offeredProducts("cake");
    auto row = rowOf(offered[0]);
    ASSERT_NE(row, nullptr);
    tapNode(*row);
    frames(12);
    tapNode(*ItemDetailPopup::Get()
                 .layout()
                 ->mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnCancel);
    frames(12);
    EXPECT_FALSE(ItemDetailPopup::Get().visible());
    EXPECT_EQ(game().state(), ProposalController::STATE_SHOP);
    // Compared with the starting number instead of a constant, so the check stays right if the
    // difficulty's balance changes.
    EXPECT_EQ(game().numProposals(), game().startingProposals());

    // Goes back through the controller directly; the first test already covers the back button.
    game().returnToList();
    frames(12);
    tapNode(*ProposalList::Get()
                 .layout()
                 ->mc0_ProposalListBottomCenterGroup_mcContent_btnSubmitProposal);
    auto* ask = GameUiManager::Get().cached<YesNoPopup>();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->visible());
    // This reference is used again after the popup has been closed and reopened below, which
    // relies on the UI manager keeping the same popup and layout.
    const auto& l = *ask->layout();
    EXPECT_EQ(l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Are You Sure?");
    EXPECT_EQ(l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes_txtLabel->text(),
              "I'm Done");
    EXPECT_EQ(l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo_txtLabel->text(),
              "Keep Playing");
    // Opening the question alone must leave the game running.
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Playing);
    frames(12);
    // "Keep Playing" only closes the popup; "I'm Done" ends the game.
    tapNode(*l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo);
    frames(12);
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Playing);
    tapNode(*ProposalList::Get()
                 .layout()
                 ->mc0_ProposalListBottomCenterGroup_mcContent_btnSubmitProposal);
    frames(12);
    tapNode(*l.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes);
    // Checked without passing a frame: the phase has to change within the tap itself.
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Result);
}

// Drives the controller directly to use up the proposals quickly, and returns to taps where the
// panels' own behaviour is under test.
TEST_F(ProposalPanels, OutOfProposals) {
    begin(walkIn("proposal", "hard", {"cake"}));
    frames(12);
    ProposalController& g = game();
    g.gotoCategory("cake");
    const auto offered = g.offeredProducts("cake");
    // Five products use up the proposals and a sixth, offered[5], is needed for the refused
    // attempt.
    ASSERT_GE(offered.size(), 6u);
    // Each round takes a product not proposed before, because a known product only shows its old
    // result again. Five rounds bring a hard visit to zero.
    for (std::size_t i = 0; i < 5; ++i) {
        g.selectItem(offered[i]);
        g.returnToList();
        g.gotoCategory("cake");
    }
    EXPECT_EQ(g.numProposals(), 0);
    // The loop ends inside the category, so the list has to be brought back before its cell can be
    // checked.
    g.returnToList();
    frames(12);
    EXPECT_TRUE(
        ProposalList::Get().element(0).content()->childByName("mcOutOfProposals")->visible());
    // The cell can still be tapped.
    tapNode(*ProposalList::Get().element(0).button());
    EXPECT_EQ(g.state(), ProposalController::STATE_SHOP);
    frames(12);
    // A new product with no proposals left opens the message and leaves the state in the shop, so
    // no result is produced.
    g.selectItem(offered[5]);
    auto* message = GameUiManager::Get().cached<MessagePopup>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->visible());
    EXPECT_EQ(
        message->layout()->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
        "Out of Proposals");
    EXPECT_EQ(g.state(), ProposalController::STATE_SHOP);
    // An old product still shows its result, and its continue ends the game.
    g.selectItem(offered[0]);
    frames(12);
    // The same button led back to the shop in the first test. With zero proposals left it moves
    // the arbiter to the result phase instead.
    tapNode(
        *ProposalProductResultWidget::Get()
             .layout()
             ->mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_btnContinueShopping);
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Result);
}

}  // namespace
}  // namespace tulvane::testing
