/*
 * Checks the numeric rules of play: the balance values, the rewards for a score, the scoring of a
 * product against the wishes, and the proposal game's reveals, labels, budget and visit score. The
 * first tests call the rule code directly, while the proposal tests run a visit through the
 * fixture and pick products through the recorded shop callback. Wishes are drawn at random, so
 * those tests read them from the controller and derive products that miss a chosen number of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayBalance.h"
#include "play/PlayFakes.h"
#include "play/proposal/ProposalController.h"
#include "play/proposal/ScoreData.h"
#include "play/speed/SpeedController.h"

namespace tulvane::testing {
namespace {

using Rules = PlayTest;

// Valid difficulties must report no error, so the single entry found afterwards can come from the
// unknown name alone, which also yields 0. The hard budget grows with the categories: 3 + 2 * 4 =
// 11 proposals for four.
TEST_F(Rules, BalanceByDifficulty) {
    EXPECT_EQ(PlayBalance::SpeedStartingTime("easy", 2), 20);
    EXPECT_EQ(PlayBalance::SpeedStartingTime("medium", 3), 20);
    EXPECT_EQ(PlayBalance::SpeedStartingTime("hard", 3), 10);
    EXPECT_EQ(PlayBalance::SpeedTimeLost("medium"), 3);
    EXPECT_EQ(PlayBalance::SpeedTimeGained("easy"), 6);
    EXPECT_EQ(PlayBalance::ProposalStartingProposals("easy", 2), 15);
    EXPECT_EQ(PlayBalance::ProposalStartingProposals("hard", 4), 11);
    EXPECT_EQ(PlayBalance::ProposalNumProducts("medium"), 14);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(PlayBalance::ProposalNumProducts("nightmare"), 0);
    // ASSERT stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("invalid difficulty nightmare"), std::string::npos);
}

// A controller whose score the test sets.
class FixedScore final : public BasePlayController {
public:
    // The client stays empty: the rewards under test depend on the score and on the arguments of
    // generateRewards().
    FixedScore(PlayCatalogue& catalogue, std::int32_t score)
        : BasePlayController(PlayClient{}, catalogue), score_(score) {}

protected:
    std::int32_t getScore() const override { return score_; }

private:
    std::int32_t score_;
};

// A walk-in is paid even for a score of 0, with 5 XP and 5 cash, whereas a story step pays nothing
// for it. The second argument of generateRewards() is the best score so far, which matters for
// story steps.
TEST_F(Rules, RewardsByScore) {
    struct Row {
        int score, walkInXp, walkInCash, storyXp, storyCash;
    };
    const Row rows[] = {{0, 5, 5, 0, 0},     {1, 8, 9, 6, 20},     {2, 11, 13, 12, 40},
                        {3, 17, 21, 24, 80}, {4, 23, 29, 36, 120}, {5, 35, 45, 60, 200}};
    // The same controller generates twice, so the story values must replace the walk-in values and
    // not add to them.
    for (const Row& row : rows) {
        FixedScore controller(catalogue, row.score);
        controller.generateRewards(true, 0);
        EXPECT_EQ(controller.rewardData()->xp, row.walkInXp) << row.score;
        EXPECT_EQ(controller.rewardData()->cash, row.walkInCash) << row.score;
        EXPECT_EQ(controller.rewardData()->failed(), row.score == 0);
        controller.generateRewards(false, 0);
        EXPECT_EQ(controller.rewardData()->xp, row.storyXp) << row.score;
        EXPECT_EQ(controller.rewardData()->cash, row.storyCash) << row.score;
    }
    // A raised story score pays just the difference: from 3 to 5 that is 60 - 24 = 36 XP and 200 -
    // 80 = 120 cash.
    FixedScore raised(catalogue, 5);
    raised.generateRewards(false, 3);
    EXPECT_EQ(raised.rewardData()->xp, 36);
    EXPECT_EQ(raised.rewardData()->cash, 120);
    // Repeating the best score leaves a difference of 0 and so pays nothing.
    FixedScore same(catalogue, 3);
    same.generateRewards(false, 3);
    EXPECT_EQ(same.rewardData()->xp, 0);
    EXPECT_EQ(same.rewardData()->cash, 0);
}

// Scoring separates a miss, another tag in a wished slot, from a slot the product says nothing
// about. Three misses give 0, but a product without any tag in the wished slots gets 2.
TEST_F(Rules, ScoringAgainstTheWishes) {
    const std::string a = FakeCatalogue::tag("cake", 0, 0), b = FakeCatalogue::tag("cake", 1, 0),
                      c = FakeCatalogue::tag("cake", 2, 0);
    const std::vector<std::string> wishes = {a, b, c};
    struct Case {
        const char* what;
        std::vector<std::string> tags;
        int score;
        std::vector<std::string> met;
    };
    const Case cases[] = {
        {"all three wishes", {a, b, c}, 5, {a, b, c}},
        {"another tag in every wished slot",
         {FakeCatalogue::otherOf(a), FakeCatalogue::otherOf(b), FakeCatalogue::otherOf(c)},
         0,
         {}},
        {"no tag of any wished slot", {"unknown"}, 2, {}},
        {"a wish and another tag of its slot", {a, FakeCatalogue::otherOf(a)}, 3, {a}},
        {"two wishes and one miss", {a, b, FakeCatalogue::otherOf(c)}, 3, {a, b}},
    };
    // Inside the loop c is the case and hides the tag c declared above. ScoreData is created anew
    // each time, so met tags do not carry over between cases.
    for (const Case& c : cases) {
        ScoreData data;
        data.evaluateItem(c.tags, wishes, catalogue);
        EXPECT_EQ(data.score(), c.score) << c.what;
        EXPECT_EQ(data.met(), c.met) << c.what;
    }
}

// Follows one category through four counted or free picks and one ignored pick. The budget starts
// at 15 for two categories on easy.
TEST_F(Rules, ProposalRevealsBestAndLabels) {
    views.showSpeedTip = false;
    begin(walkIn("proposal", "easy", {"cake", "dress"}));
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    ASSERT_NE(game, nullptr);
    const auto wishes = game->getTagLikes("cake");
    ASSERT_EQ(wishes.size(), 3u);
    // The wishes are three tags of three slots, taken from a product on offer.
    EXPECT_FALSE(catalogue.productWith("cake", wishes).empty());

    game->gotoCategory("cake");
    // Swapping the tag in all three slots gives the product that misses every wish; the catalogue
    // holds one for each combination.
    const std::string zero = catalogue.productWith(
        "cake", {FakeCatalogue::otherOf(wishes[0]), FakeCatalogue::otherOf(wishes[1]),
                 FakeCatalogue::otherOf(wishes[2])});
    views.pick(zero);
    EXPECT_EQ(game->getItemScore("cake", zero), 0);
    // Nothing met: the first wish is revealed as a hint; the zero still becomes best.
    EXPECT_TRUE(game->isTagKnown("cake", wishes[0]));
    EXPECT_FALSE(game->isTagKnown("cake", wishes[1]));
    EXPECT_EQ(game->getBestItem("cake"), zero);
    EXPECT_EQ(game->getItemFrame("cake", zero), "rejected");
    EXPECT_EQ(game->numProposals(), 14);
    // A pick while the result shows is ignored.
    views.pick(catalogue.productWith("cake", wishes));
    EXPECT_EQ(game->numProposals(), 14);
    // Continuing with false leads back to the shop, where the next pick counts again.
    game->productConfirmed(false);

    const std::string two =
        catalogue.productWith("cake", {wishes[0], FakeCatalogue::otherOf(wishes[1]), wishes[2]});
    views.pick(two);
    EXPECT_EQ(game->getItemScore("cake", two), 3);
    // A wish that a product meets becomes known; here the third one, through a product that misses
    // the second.
    EXPECT_TRUE(game->isTagKnown("cake", wishes[2]));
    EXPECT_EQ(game->getItemFrame("cake", two), "favorite");
    game->productConfirmed(false);
    const std::string tie =
        catalogue.productWith("cake", {FakeCatalogue::otherOf(wishes[0]), wishes[1], wishes[2]});
    views.pick(tie);
    // Equal scores of 3: the later proposal takes over as best, and the earlier one drops from
    // "favorite" to "liked".
    EXPECT_EQ(game->getBestItem("cake"), tie);
    EXPECT_EQ(game->getItemFrame("cake", two), "liked");
    game->productConfirmed(false);
    // Proposed again: free, not evaluated again, and the best again on the tie.
    views.pick(two);
    // Three new products have been paid for, 15 - 3 = 12; proposing one of them again costs
    // nothing.
    EXPECT_EQ(game->numProposals(), 12);
    EXPECT_EQ(game->getBestItem("cake"), two);
    EXPECT_EQ(game->listElementLabel(two), "favorite");
    // The perfect product was picked only while a result was showing, so it counts as not proposed
    // and has no label.
    EXPECT_EQ(game->listElementLabel(catalogue.productWith("cake", wishes)), std::nullopt);
}

TEST_F(Rules, ProposalBudgetRunsOut) {
    begin(walkIn("proposal", "hard", {"cake"}));  // 3 + 2 = 5 proposals
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    ASSERT_NE(game, nullptr);
    game->gotoCategory("cake");
    // A copy, because each return to the shop sets the recorder's product list again.
    const auto offered = views.shopProducts;
    ASSERT_GE(offered.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        views.pick(offered[static_cast<std::size_t>(i)]);
        // The flag says whether the product was perfect. True leads to the list and false to the
        // shop, so the next line re-enters the category just when the list is showing.
        game->productConfirmed(game->getItemScore("cake", offered[static_cast<std::size_t>(i)]) ==
                               5);
        if (game->state() == ProposalController::STATE_LIST) game->gotoCategory("cake");
    }
    views.pick(offered[4]);
    EXPECT_EQ(game->numProposals(), 0);
    game->productConfirmed(false);
    // The last proposal's continue ends the game.
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Result);
}

// With no proposals left, a new product is turned down and the shop stays open, while an old one
// can still be proposed.
TEST_F(Rules, ProposalOutOfProposalsOnlyOldProducts) {
    begin(walkIn("proposal", "hard", {"cake"}));
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    game->gotoCategory("cake");
    const auto offered = views.shopProducts;
    for (std::size_t i = 0; i < 5; ++i) {
        views.pick(offered[i]);
        // The comma joins both calls under the one condition. After the fifth pick the result
        // stays open, and leaving it by returnToList() keeps the game going, where
        // productConfirmed() would end it.
        if (i < 4) game->returnToList(), game->gotoCategory("cake");
    }
    // From the last result, back to the list and into the shop again.
    game->returnToList();
    game->gotoCategory("cake");
    views.pick(offered[5]);
    EXPECT_TRUE(views.saw("showOutOfProposals"));
    EXPECT_EQ(game->state(), ProposalController::STATE_SHOP);
    views.pick(offered[0]);
    EXPECT_EQ(game->state(), ProposalController::STATE_RESULT);
}

TEST_F(Rules, ProposalVisitScoreRoundsHalfUp) {
    struct Case {
        std::vector<int> misses;  // per category: how many wishes the best misses
        int score;
    };
    // Best scores 5 and 3 give 4; 5, 5 and 0 give 3; 5 and 0 give 2.5, rounded up; 3
    // and 1 give 2.
    const Case cases[] = {{{0, 1}, 4}, {{0, 0, 3}, 3}, {{0, 3}, 3}, {{1, 2}, 2}};
    for (const Case& c : cases) {
        std::vector<std::string> categories = {"cake", "dress", "flower"};
        // Keeps as many categories as the case has entries, so {0, 1} plays cake and dress.
        categories.resize(c.misses.size());
        begin(walkIn("proposal", "easy", categories));
        auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
        for (std::size_t i = 0; i < categories.size(); ++i) {
            auto tags = game->getTagLikes(categories[i]);
            // Swaps the first m wishes: one miss scores 3, two score 1 and three score 0.
            for (int m = 0; m < c.misses[i]; ++m)
                tags[static_cast<std::size_t>(m)] =
                    FakeCatalogue::otherOf(tags[static_cast<std::size_t>(m)]);
            game->gotoCategory(categories[i]);
            views.pick(catalogue.productWith(categories[i], tags));
            game->returnToList();
        }
        EXPECT_EQ(game->score(), c.score);
        // Ends and leaves the visit, then lets the delayed return to the menu run, so that the
        // arbiter is idle again before the next case starts.
        PlayArbiter::Get().gameOver();
        PlayArbiter::Get().exit();
        tick(1);
    }
}

}  // namespace
}  // namespace tulvane::testing
