// The result popup on the play package: its stages in order, the hearts up to the
// score, the gift that waits for one tap, the xp counted on the virtual clock across
// level-ups, and Close, which ends the visit once.
#include <gtest/gtest.h>

#include <string>

#include "play/proposal/ProposalController.h"
#include "play_ui/VisitScreensWorld.h"
#include "ui/generated/playui_GameResult.h"

namespace tulvane::testing {
namespace {

class PlayResultTest : public VisitScreensTest {
protected:
    PlayResult& popup() { return PlayResult::Get(); }
    playui_GameResult& l() { return *popup().layout(); }
    orvex::ConvertedClip& content() { return *l().mc0_GameResultCenterGroup_mcContent; }
    std::string stage() { return content().currentLabel().value_or(""); }
    std::string xpText() {
        return l().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtXp->text();
    }
    std::string levelText() {
        return l()
            .mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp_mcLevelUpContent_txtXp
            ->text();
    }
    orvex::ConvertedClip& levelUp() {
        return *l().mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp;
    }
    orvex::ConvertedClip& hearts() { return *l().mc0_GameResultCenterGroup_mcContent_mcHearts; }
    int heartsFrame(int score) {
        for (const auto& label : hearts().currentLabels())
            if (label.name == "heart" + std::to_string(score) + "InEnd") return label.frame;
        return -1;
    }
    // Drawn at all: the layout fades the gift in and out through the stages.
    bool giftShown() {
        const auto& gift = *l().mc0_GameResultCenterGroup_mcContent_mcGiftBox;
        return gift.visible() && gift.alpha() > 0;
    }
    void tapGift() { tapOn(*l().mc0_GameResultCenterGroup_mcContent_mcGiftBox_btnGiftBox); }
    void tapClose() { tapOn(*l().mc0_GameResultCenterGroup_mcContent_btnClose); }
    // Frames until the content clip stands still at the end of the stage.
    void untilStill(int most = 200) {
        for (int i = 0; i < most && content().isPlaying(); ++i) frames(1);
    }
};

TEST_F(PlayResultTest, ASuccessFillsTheHeartsWaitsForTheGiftAndCountsTheXpOverTwoSeconds) {
    PlayResult::Show(PlayRewardData{3, 24, 80});
    EXPECT_TRUE(popup().visible());
    EXPECT_TRUE(GameUiManager::Get().isOnLayer(GameUiManager::LAYER_POPUP_OVER, popup()));
    EXPECT_EQ(l().mc0_GameResultCenterGroup_mcContent_mcResultTItle1->currentLabel(), "success");
    EXPECT_EQ(l().mc0_GameResultCenterGroup_mcContent_mcResultTItle2->currentLabel(), "success");
    EXPECT_EQ(l().mc0_GameResultCenterGroup_mcContent_btnClose_txtLabel->text(), "Close");
    EXPECT_FALSE(l().mc0_GameResultCenterGroup_mcContent_btnShare->visible());
    EXPECT_FALSE(l().mc0_GameResultCenterGroup_mcContent_mcShareTip->visible());
    EXPECT_EQ(l().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtPoints->text(), "80");
    EXPECT_EQ(levelText(), "Level 1");
    EXPECT_EQ(xpText(), "+0");
    EXPECT_EQ(levelUp().currentFrame(), levelUp().totalFrames());
    EXPECT_EQ(stage(), "resultIn");

    untilStill();
    // The hearts fill to three and stop there; then the gift comes in and waits.
    for (int i = 0; i < 200 && hearts().isPlaying(); ++i) frames(1);
    EXPECT_EQ(hearts().currentFrame(), heartsFrame(3));
    untilStill();
    EXPECT_EQ(stage(), "giftIn");
    EXPECT_TRUE(popup().giftWaiting());
    EXPECT_TRUE(giftShown());
    EXPECT_DOUBLE_EQ(l().mc0_GameResultCenterGroup_mcContent_mcGiftBox->alpha(), 1);
    saveGolden("result-gift-waiting");
    seconds(5);
    EXPECT_EQ(stage(), "giftIn");
    EXPECT_EQ(xpText(), "+0");

    tapGift();
    EXPECT_FALSE(popup().giftWaiting());
    EXPECT_EQ(stage(), "rewardsIn");
    untilStill();
    // Opened, the gift gives way to the rewards.
    EXPECT_FALSE(giftShown());
    // The bar's two seconds, eased: under way half-way, the whole gain at the end.
    seconds(1);
    const int halfWay = std::stoi(xpText().substr(1));
    EXPECT_GT(halfWay, 0);
    EXPECT_LT(halfWay, 24);
    EXPECT_NE(stage(), "buttonIn");
    seconds(1.1);
    EXPECT_EQ(xpText(), "+24");
    EXPECT_EQ(stage(), "buttonIn");
    // 24 of the 25 xp of level 1: no level crossed, the level clip at rest.
    EXPECT_EQ(levelText(), "Level 1");
    EXPECT_EQ(levelUp().currentFrame(), levelUp().totalFrames());
    untilStill();
    saveGolden("result-done");
}

TEST_F(PlayResultTest, AFailureSkipsHeartsAndGift) {
    PlayResult::Show(PlayRewardData{0, 5, 5});
    EXPECT_EQ(l().mc0_GameResultCenterGroup_mcContent_mcResultTItle1->currentLabel(), "fail");
    EXPECT_EQ(l().mc0_GameResultCenterGroup_mcContent_mcResultTItle2->currentLabel(), "fail");
    untilStill();
    EXPECT_EQ(stage(), "failRewardsIn");
    EXPECT_EQ(hearts().currentFrame(), 1);
    EXPECT_FALSE(popup().giftWaiting());
    // Through every frame up to the popup's rest after "buttonIn", the gift never shows.
    int giftFrames = 0;
    for (int i = 0; i < 400 && (stage() != "buttonIn" || content().isPlaying()); ++i) {
        frames(1);
        giftFrames += giftShown();
    }
    EXPECT_EQ(xpText(), "+5");
    EXPECT_EQ(stage(), "buttonIn");
    EXPECT_FALSE(content().isPlaying());
    EXPECT_EQ(giftFrames, 0);
    EXPECT_FALSE(giftShown());
    saveGolden("result-failed");
}

TEST_F(PlayResultTest, ALevelCrossedPlaysTheLevelClipAndHoldsTheBarMeanwhile) {
    me()->setXp(20);
    PlayResult::Show(PlayRewardData{5, 60, 200});
    for (int i = 0; i < 400 && !popup().giftWaiting(); ++i) frames(1);
    ASSERT_TRUE(popup().giftWaiting());
    EXPECT_EQ(hearts().currentFrame(), heartsFrame(5));
    tapGift();
    // A second tap on the gift: nothing more.
    tapGift();
    untilStill();
    EXPECT_EQ(stage(), "rewardsIn");
    // 20 + 60 xp from level 1 (25) crosses into level 2 (63) with 55 left: one level.
    int barFrames = 0;
    bool levelClipPlayed = false;
    while (stage() != "buttonIn" && barFrames < 200) {
        frames(1);
        ++barFrames;
        levelClipPlayed = levelClipPlayed || levelUp().isPlaying();
    }
    EXPECT_TRUE(levelClipPlayed);
    EXPECT_EQ(levelText(), "Level 2");
    EXPECT_EQ(xpText(), "+60");
    // Two seconds of bar time and the level clip's eleven frames from 1 to 12.
    EXPECT_GE(barFrames, 48 + 11 - 3);
    EXPECT_LE(barFrames, 48 + 11 + 3);
}

TEST_F(PlayResultTest, AWholeVisitShowsItAndCloseEndsTheVisitOnce) {
    begin(walkIn("proposal", "easy", {"cake"}));
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    ASSERT_NE(game, nullptr);
    game->gotoCategory("cake");
    views.pick(catalogue.productWith("cake", game->getTagLikes("cake")));
    game->finish();
    ASSERT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Result);
    ASSERT_TRUE(popup().visible());
    for (int i = 0; i < 400 && !popup().giftWaiting(); ++i) frames(1);
    tapGift();
    for (int i = 0; i < 400 && stage() != "buttonIn"; ++i) frames(1);
    untilStill();
    EXPECT_EQ(xpText(), "+35");
    const auto close = pointOf(*l().mc0_GameResultCenterGroup_mcContent_btnClose);
    tapAt(close);
    EXPECT_FALSE(popup().visible());
    EXPECT_EQ(PlayArbiter::Get().phase(), PlayArbiter::Phase::Leaving);
    tapAt(close);
    seconds(1);
    EXPECT_EQ(views.only("enterMainMenu").size(), 1u);
    EXPECT_EQ(player.walkIns, 9);
}

TEST_F(PlayResultTest, AQuitWhileItShowsTakesItAwayAndLeavesNothingRunning) {
    begin(walkIn("proposal", "easy", {"cake"}));
    auto* game = dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    ASSERT_NE(game, nullptr);
    game->gotoCategory("cake");
    views.pick(catalogue.productWith("cake", game->getTagLikes("cake")));
    game->finish();
    for (int i = 0; i < 400 && !popup().giftWaiting(); ++i) frames(1);
    const auto close = pointOf(*l().mc0_GameResultCenterGroup_mcContent_btnClose);
    const auto gift = pointOf(*l().mc0_GameResultCenterGroup_mcContent_mcGiftBox_btnGiftBox);
    // The pause menu's Quit.
    PlayArbiter::Get().exit();
    EXPECT_FALSE(popup().visible());
    EXPECT_FALSE(popup().giftWaiting());
    // Neither Close nor the gift reach anything now.
    tapAt(close);
    tapAt(gift);
    seconds(3);
    EXPECT_EQ(xpText(), "+0");
    EXPECT_EQ(views.only("enterMainMenu").size(), 1u);
    EXPECT_EQ(player.walkIns, 9);
    EXPECT_EQ(player.calls,
              (std::vector<std::string>{"xp 35", "cash 45 earned playReward", "delete walkin-1"}));

    // The next visit's result starts afresh.
    PlayResult::Show(PlayRewardData{2, 12, 40});
    EXPECT_EQ(xpText(), "+0");
    EXPECT_EQ(hearts().currentFrame(), 1);
    for (int i = 0; i < 400 && hearts().isPlaying() == false && stage() == "resultIn"; ++i)
        frames(1);
    for (int i = 0; i < 400 && hearts().isPlaying(); ++i) frames(1);
    EXPECT_EQ(hearts().currentFrame(), heartsFrame(2));
}

}  // namespace
}  // namespace tulvane::testing
