/*
 * Runs the end of a visit as a chain of callbacks, each stage starting the next. After "resultIn"
 * a failed visit goes straight to its rewards, while a success passes through the hearts and the
 * gift, which waits for a tap. Both ways meet in startShowingRewards, which counts the xp and then
 * brings in the buttons. mRewardData holds the rewards while the popup is up, and mGiftHook is set
 * only while the gift can be tapped.
 */
#include "play/ui/PlayResult.h"

#include <string>

#include "data/persistent/UserDataObject.h"
#include "play/PlayArbiter.h"
#include "play/ui/PlayUiUtil.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_GameResult.h"

namespace tulvane {

namespace {

// The player's level and the xp inside it, from before the visit's rewards.
struct PlayerXp {
    // Without a user these defaults are shown: level 1 with 0 xp.
    std::int32_t level = 1;
    std::int32_t xp = 0;
};

PlayerXp ReadPlayerXp() {
    const auto me = UserDataObject::Me();
    if (!me) return {};
    return {me->level(), me->xp()};
}

}  // namespace

PlayResult::PlayResult() : PlayResult(std::make_shared<playui_GameResult>(false, true)) {}

PlayResult::PlayResult(std::shared_ptr<playui_GameResult> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_GameResultCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    auto& l = *mLayout;
    l.mc0_GameResultCenterGroup_mcContent_btnClose_txtLabel->setText("Close");
    l.mc0_GameResultCenterGroup_mcContent_btnShare_txtLabel->setText("Share");
    l.mc0_GameResultCenterGroup_mcContent_btnShare->setVisible(false);
    l.mc0_GameResultCenterGroup_mcContent_mcShareTip->setVisible(false);
    registerButton(l.mc0_GameResultCenterGroup_mcContent_btnClose,
                   Callback::Member(this, &PlayResult::hide));
    registerButton(l.mc0_GameResultCenterGroup_mcContent_btnShare,
                   Callback::Member(this, &PlayResult::onShare));
    // The bar calls back into this popup while it counts, so onHide stops it and dispose destroys
    // it before the layout is released.
    mLevelUpBar =
        std::make_unique<LevelUpBar>(l.mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcXpBar,
                                     Callback::Member(this, &PlayResult::onLevelUp),
                                     Callback::Member(this, &PlayResult::onChangeXp));
    mLevelUpBar->setupLevelUpAnim(l.mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp,
                                  true);
}

// The tap handler is bound to this object, but the layout is shared and its button may outlive the
// popup.
PlayResult::~PlayResult() {
    unhookGift();
}

PlayResult& PlayResult::Show(const PlayRewardData& rewardData) {
    auto& popup = GameUiManager::Get().show<PlayResult>(GameUiManager::LAYER_POPUP_OVER);
    popup.setup(rewardData);
    return popup;
}

void PlayResult::Hide() {
    Get().hide();
}

PlayResult& PlayResult::Get() {
    return GameUiManager::Get().getComponent<PlayResult>();
}

// The popup leaves the screen first, then the arbiter ends the visit.
void PlayResult::hide() {
    hideFromUiManager();
    PlayArbiter::Get().exit();
}

void PlayResult::setup(const PlayRewardData& rewardData) {
    // The layout is gone after dispose.
    if (!mLayout) return;
    auto& l = *mLayout;
    mRewardData = rewardData;
    // Back to the first frame, without hearts, since an earlier visit may have left some standing.
    l.mc0_GameResultCenterGroup_mcContent_mcHearts->seekAndStop(1);
    const char* title = rewardData.failed() ? "fail" : "success";
    l.mc0_GameResultCenterGroup_mcContent_mcResultTItle1->seekAndStop(title);
    l.mc0_GameResultCenterGroup_mcContent_mcResultTItle2->seekAndStop(title);
    l.mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtPoints->setText(
        std::to_string(rewardData.cash));
    const auto& levelUp = l.mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp;
    levelUp->seekAndStop(levelUp->totalFrames());
    const PlayerXp player = ReadPlayerXp();
    // Writes the starting level by hand; later the bar calls the same method at each level-up. A
    // player on level 4 first sees "Level 4".
    onLevelUp(player.level);
    mLevelUpBar->setPaused(false);
    // The bar gets the xp needed from a level to the next through this function, so it can go on
    // counting past a level-up with the new level's size.
    mLevelUpBar->setup(player.level, player.xp, Callback([](std::int32_t level) {
                           return static_cast<double>(UserDataObject::getXpToNext(level));
                       }));
    startAnims();
}

void PlayResult::startAnims() {
    // setup can run again while an earlier gift still waits, and its tap must not start a stage of
    // the new run.
    unhookGift();
    mLayout->mc0_GameResultCenterGroup_mcContent_mcGiftBox->seekAndStop(1);
    playAnim("resultIn", Callback::Member(this, &PlayResult::resultInDone));
}

void PlayResult::resultInDone() {
    // onHide clears the rewards, so a callback that arrives after it ends the chain here.
    if (!mRewardData) return;
    if (mRewardData->failed()) {
        playAnim("failRewardsIn", Callback::Member(this, &PlayResult::startShowingRewards));
        return;
    }
    // A score of 3 plays the clip up to "heart3InEnd", and heartsDone is called there.
    PlayUiUtil::PlayHeartAnim(mLayout->mc0_GameResultCenterGroup_mcContent_mcHearts,
                              mRewardData->score, Callback::Member(this, &PlayResult::heartsDone));
}

void PlayResult::heartsDone() {
    playAnim("giftIn", Callback::Member(this, &PlayResult::giftInDone));
}

void PlayResult::giftInDone() {
    const auto& button = mLayout->mc0_GameResultCenterGroup_mcContent_mcGiftBox_btnGiftBox;
    // Drops a connection that may still stand, so that one tap never reaches two handlers. The id
    // kept in mGiftHook is the only way to disconnect the new one.
    unhookGift();
    const Callback tapped = Callback::Member(this, &PlayResult::giftDone);
    mGiftHook = button->triggered.connect([tapped] { tapped.invoke(); });
    mLayout->mc0_GameResultCenterGroup_mcContent_mcGiftBox->seekAndPlay(1);
}

void PlayResult::giftDone() {
    // Only the first tap counts: it clears the hook, so a second call returns here and "rewardsIn"
    // is not started again.
    if (!mGiftHook) return;
    unhookGift();
    mLayout->mc0_GameResultCenterGroup_mcContent_mcGiftBox->stop();
    playAnim("rewardsIn", Callback::Member(this, &PlayResult::startShowingRewards));
}

void PlayResult::startShowingRewards() {
    if (!mRewardData) return;
    // The xp is counted up over XP_TIME, and the buttons come in only after the bar has finished.
    mLevelUpBar->earnXp(XP_TIME, mRewardData->xp,
                        Callback::Member(this, &PlayResult::levelUpBarDone));
}

void PlayResult::levelUpBarDone() {
    playAnim("buttonIn");
}

// Only the xp earned so far is shown: 35 gives "+35".
void PlayResult::onChangeXp(std::int32_t, std::int32_t, std::int32_t xpEarned) {
    if (mLayout)
        mLayout->mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtXp->setText(
            "+" + std::to_string(xpEarned));
}

void PlayResult::onLevelUp(std::int32_t newLevel) {
    if (mLayout)
        mLayout->mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp_mcLevelUpContent_txtXp
            ->setText("Level " + std::to_string(newLevel));
}

// May be called at any time and repeatedly; without a hook it does nothing. The disconnect needs
// the layout, so dispose calls this before it releases mLayout.
void PlayResult::unhookGift() {
    if (!mGiftHook) return;
    if (mLayout)
        mLayout->mc0_GameResultCenterGroup_mcContent_mcGiftBox_btnGiftBox->triggered.disconnect(
            *mGiftHook);
    mGiftHook.reset();
}

void PlayResult::onHide() {
    // Nothing of the popup runs on after it has gone: no gift to tap, no bar counting,
    // no stage starting the next.
    unhookGift();
    if (mLevelUpBar) mLevelUpBar->stop();
    if (mLayout) {
        mLayout->mc0_GameResultCenterGroup_mcContent_mcHearts->stop();
        mLayout->mc0_GameResultCenterGroup_mcContent_mcGiftBox->stop();
    }
    // From here on resultInDone and startShowingRewards return at once, even if a late callback
    // reaches them.
    mRewardData.reset();
    AnimatedGpuUiComponent::onHide();
}

void PlayResult::dispose() {
    unhookGift();
    if (mLevelUpBar) mLevelUpBar->dispose();
    mLevelUpBar.reset();
    mRewardData.reset();
    // Released after the hook and the bar, which both work on its parts. The null pointer is what
    // setup, onHide and the bar's callbacks check for.
    mLayout.reset();
    AnimatedGpuUiComponent::dispose();
}

}  // namespace tulvane
