/*
 * Drives the bar at the top of the screen during a visit. onShow picks the layout frame from the
 * client's play type and resets that game's display, after which updateProposals or updateSpeed is
 * called as the game goes on. Both compare the new value with the one last shown, kept in
 * mShownProposals and mShownTime, so an animation starts only on a change. The game data is read
 * from the arbiter and the hand-over record on each call.
 */
#include "play/ui/PlayHud.h"

#include "framework/core/utils/StringUtil.h"
#include "play/PlayArbiter.h"
#include "play/PlayPipe.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/PlayMenu.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_PlayHud.h"

namespace tulvane {

namespace {

// Seconds left from which the clock ticks big.
constexpr std::int32_t kBigTickFrom = 3;

}  // namespace

PlayHud::PlayHud() : PlayHud(std::make_shared<playui_PlayHud>(false, true)) {}

// The base class animates only the centre group; the left and right groups are moved along by
// playAnim.
PlayHud::PlayHud(std::shared_ptr<playui_PlayHud> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_PlayHudTopCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    registerButton(mLayout->mc0_PlayHudTopRightGroup_mcContent_btnMenu,
                   Callback::Member(this, &PlayHud::onMenu));
}

PlayHud::~PlayHud() = default;

PlayHud& PlayHud::Show() {
    return GameUiManager::Get().show<PlayHud>(GameUiManager::LAYER_HUD_TOP);
}

// Looks only for a cached HUD, so hiding one that is not there does nothing.
void PlayHud::Hide() {
    if (auto* hud = GameUiManager::Get().cached<PlayHud>()) hud->hide();
}

PlayHud& PlayHud::Get() {
    return GameUiManager::Get().getComponent<PlayHud>();
}

void PlayHud::onMenu() {
    PlayMenu::Show();
}

// Without a client the HUD falls back to the proposal game. For the speed game it starts on round
// 1 with 0 seconds, and the start flag keeps that 0 from playing "expired".
void PlayHud::onShow() {
    const auto& client = PlayPipe::Get().client();
    const std::string type = client ? client->playType : TYPE_PROPOSAL;
    if (const auto& content = mLayout->mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent)
        content->seekAndStop(type);
    if (const auto& icon = mLayout->mc0_PlayHudTopLeftGroup_mcContent_mcGameTypeIcon)
        icon->seekAndStop(type);
    if (type == TYPE_PROPOSAL)
        updateProposals(true);
    else if (type == TYPE_SPEED)
        updateSpeed(1, 0, true);
    playAnim("in");
    AnimatedGpuUiComponent::onShow();
}

// The side groups just play along: the callback, hiding and looping go to the centre group alone,
// so the callback is not handed over three times.
void PlayHud::playAnim(const std::string& animName, Callback callback, bool hide, bool loop) {
    if (const auto& left = mLayout->mc0_PlayHudTopLeftGroup_mcContent) left->seekAndPlay(animName);
    if (const auto& right = mLayout->mc0_PlayHudTopRightGroup_mcContent)
        right->seekAndPlay(animName);
    AnimatedGpuUiComponent::playAnim(animName, std::move(callback), hide, loop);
}

void PlayHud::hide() {
    playAnim("out", nullptr, true);
}

// Gives 0 when no game runs or when it is not the proposal game, as the cast then yields null.
std::int32_t PlayHud::ProposalsLeft() {
    const auto* game = dynamic_cast<const ProposalController*>(PlayArbiter::Get().playController());
    return game ? game->numProposals() : 0;
}

// Each category of the client counts as one round.
std::int32_t PlayHud::Rounds() {
    const auto& client = PlayPipe::Get().client();
    return client ? static_cast<std::int32_t>(client->categories.size()) : 0;
}

std::string PlayHud::RoundText(std::int32_t roundNumber, std::int32_t rounds) {
    return "Round " + std::to_string(roundNumber) + " of " + std::to_string(rounds);
}

// With start set, the stored count is matched first, so the display is placed without animation.
// Otherwise a drop from 5 to 4 writes "5" as the old value and "4" as the new one and plays the
// roll; a drop from 1 to 0 hides the roll and plays the out-of-proposals clip.
void PlayHud::updateProposals(bool start) {
    const std::int32_t left = ProposalsLeft();
    if (start) mShownProposals = left;
    const auto& prefix = *mLayout;
    const auto& roll =
        prefix.mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining;
    const auto& out =
        prefix.mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcOutOfProposalAnimation;
    const auto& oldValue =
        prefix
            .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining_mcOldValue_txtValue;
    const auto& newValue =
        prefix
            .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining_mcNewValue_txtValue;
    if (!roll || !out) return;
    out->setVisible(left <= 0);
    roll->setVisible(left > 0);
    if (mShownProposals != left) {
        mShownProposals = left;
        if (left <= 0) {
            out->seekAndPlay(1);
        } else {
            if (newValue) newValue->setText(std::to_string(left));
            if (oldValue) oldValue->setText(std::to_string(left + 1));
            roll->seekAndPlay(1);
        }
        return;
    }
    // Nothing changed, so the clips are put in their resting state. At rest the current count goes
    // into the old value field, because the roll stands on its first frame.
    if (left <= 0) {
        out->seekAndStop("stop");
    } else {
        if (oldValue) oldValue->setText(std::to_string(left));
        roll->seekAndStop(1);
    }
}

void PlayHud::updateSpeed(std::int32_t roundNumber, std::int32_t timeRemaining, bool start) {
    const auto& prefix = *mLayout;
    const auto& clock =
        prefix.mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent;
    // Text and clock are touched only when the second changes; with a call every frame the tick
    // would otherwise restart before it could play.
    if (start || timeRemaining != mShownTime) {
        mShownTime = timeRemaining;
        if (const auto& text =
                prefix
                    .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent_mcTimeRemaining_txtTimeRemainingValue)
            text->setText(StringUtil::CreateClockCountdown(timeRemaining));
        if (!start && clock) {
            // Counting down, 4 plays "tick", then 3, 2 and 1 play "tickBig", and 0 plays
            // "expired".
            if (timeRemaining <= 0)
                clock->seekAndPlay("expired");
            else if (timeRemaining > kBigTickFrom)
                clock->seekAndPlay("tick");
            else
                clock->seekAndPlay("tickBig");
        }
    }
    if (const auto& round =
            prefix
                .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent_txtRoundNumber) {
        // Called every frame: an unchanged text is not laid out again.
        std::string text = RoundText(roundNumber, Rounds());
        if (round->text() != text) round->setText(std::move(text));
    }
}

}  // namespace tulvane
