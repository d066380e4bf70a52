/*
 * Plays the story scene around a visit and decides where the player goes from it. Show puts the
 * screen on the game layer, then setup reads the texts and picture from the static data, picks the
 * opening group and fills the layout. From there the button handlers drive it: they check the mode
 * and either swap the narration and scene groups or start an exit animation, whose callback hides
 * the screen and opens the map or starts the visit. mEndGame reverses the order of the groups, and
 * mMode stays None until setup has run, so no button acts before that.
 */
#include "play/ui/CutsceneScreen.h"

#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/debug/Debug.h"
#include "play/PlayArbiter.h"
#include "play/PlayPipe.h"
#include "ui/GameShell.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_StoryCutScene.h"
#include "ui/popup/DailyBonusPopup.h"

namespace tulvane {

CutsceneScreen::CutsceneScreen()
    : CutsceneScreen(std::make_shared<playui_StoryCutScene>(false, true)) {}

// The controllers and the rig are built from mLayout, not from the parameter, which has been moved
// from by then. mLayout therefore has to stay declared before them in the class, since members are
// built in declaration order.
CutsceneScreen::CutsceneScreen(std::shared_ptr<playui_StoryCutScene> layout)
    : GpuUiComponent(layout),
      mLayout(std::move(layout)),
      mNarration(
          std::make_unique<AnimatedClipController>(mLayout->mc0_NarrationCenterGroup_mcContent)),
      mScene(std::make_unique<AnimatedClipController>(
          mLayout->mc0_StoryCutSceneBottomCenterGroup_mcContent)),
      mSceneButtons(std::make_unique<AnimatedClipController>(
          mLayout->mc0_StoryCutSceneBottomCenterGroupTop_mcContent)),
      mRig(std::make_unique<ClientRig>(
          mLayout->mc0_StoryCutSceneBottomCenterGroup_mcContent_mcImage)) {
    using VAlign = platform::gpu::GpuTextLabel::VAlign;
    auto& l = *mLayout;
    l.mc0_NarrationCenterGroup_mcContent_mcNarrationText_txtContent->setVAlign(VAlign::Center);
    l.mc0_StoryCutSceneBottomCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent
        ->setVAlign(VAlign::Center);
    registerButton(l.mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack,
                   Callback::Member(this, &CutsceneScreen::onCutsceneBack));
    registerButton(l.mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue,
                   Callback::Member(this, &CutsceneScreen::onCutsceneContinue));
    registerButton(l.mc0_NarrationCenterGroup_mcContent_btnContinue,
                   Callback::Member(this, &CutsceneScreen::onNarrationContinue));
}

CutsceneScreen::~CutsceneScreen() = default;

CutsceneScreen& CutsceneScreen::Show(bool endGame) {
    auto& screen = GameUiManager::Get().show<CutsceneScreen>(GameUiManager::LAYER_GAME);
    screen.setup(endGame);
    return screen;
}

CutsceneScreen* CutsceneScreen::Hide() {
    return GameUiManager::Get().hide<CutsceneScreen>();
}

CutsceneScreen& CutsceneScreen::Get() {
    return GameUiManager::Get().getComponent<CutsceneScreen>();
}

// Reads mEndGame, so setup stores that first. A missing location, client or story gives back empty
// fields instead of failing, and setup copes with those: an empty narration opens a story step on
// the scene, and an empty picture or client asset is not loaded.
CutsceneScreen::Content CutsceneScreen::readContent() const {
    Content content;
    if (mEndGame) {
        const auto location = LocationStaticDataObject::Get(PlayPipe::Get().justFinishedLocation());
        if (!location) return content;
        content.narration = location->endNarration();
        content.line = location->endQuote();
        if (const auto client = location->client()) content.clientAsset = client->asset();
        content.pictureUrl = location->endCutsceneImageUrl();
        return content;
    }
    const auto& client = PlayPipe::Get().client();
    const auto story = client ? StoryStaticDataObject::Get(client->mapPosition) : nullptr;
    if (!story) return content;
    // Only the first step of a location carries the narration; on later steps it stays empty and
    // the player lands on the scene at once.
    if (story->isLocationStart())
        if (const auto location = story->location()) content.narration = location->startNarration();
    content.line = story->quote();
    if (const auto storyClient = story->client()) content.clientAsset = storyClient->asset();
    content.pictureUrl = story->cutsceneImageUrl();
    return content;
}

// Does nothing once dispose has dropped the layout. A first step with a narration runs narration,
// scene, visit; a later step runs scene, visit; the end of a location runs scene, narration, map.
void CutsceneScreen::setup(bool endGame) {
    if (!mLayout) return;
    mEndGame = endGame;
    const Content content = readContent();
    auto& l = *mLayout;
    l.mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->setVisible(!endGame);
    // The end of a location always passes through the narration, whatever its text.
    if (endGame || content.narration.empty())
        sceneStart();
    else
        narrationStart();
    hideMenuHud();
    if (!content.pictureUrl.empty())
        l.mc0_StoryCutSceneBottomCenterGroup_mcContent_mcBgImage->load(content.pictureUrl);
    // Both texts are set even when empty, so the words of an earlier step do not stay in a reused
    // layout.
    l.mc0_StoryCutSceneBottomCenterGroup_mcContent_mcTalkingBubble_mcBubble_txtTalkContent->setText(
        content.line);
    l.mc0_NarrationCenterGroup_mcContent_mcNarrationText_txtContent->setText(content.narration);
    if (!content.clientAsset.empty()) mRig->setup(content.clientAsset, ClientRig::ANIM_TALK);
}

// Enables the buttons of one group and disables those of the other. With None all three are
// disabled, which is the state during an exit and while hidden.
void CutsceneScreen::setMode(Mode mode) {
    mMode = mode;
    auto& l = *mLayout;
    l.mc0_NarrationCenterGroup_mcContent_btnContinue->setIsEnabled(mode == Mode::Narration);
    l.mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->setIsEnabled(mode == Mode::Scene);
    l.mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue->setIsEnabled(mode ==
                                                                                Mode::Scene);
}

void CutsceneScreen::playBubble() {
    mLayout->mc0_StoryCutSceneBottomCenterGroup_mcContent_mcTalkingBubble->seekAndPlay("bubbleIn");
}

// The two start methods put the unused groups on "hidden", as nothing was on screen to animate
// away; the two methods that swap groups play "out" instead.
void CutsceneScreen::narrationStart() {
    mScene->playAnim("hidden");
    mSceneButtons->playAnim("hidden");
    mNarration->playAnim("in");
    setMode(Mode::Narration);
}

void CutsceneScreen::sceneStart() {
    mScene->playAnim("in");
    mSceneButtons->playAnim("in");
    mNarration->playAnim("hidden");
    playBubble();
    setMode(Mode::Scene);
}

void CutsceneScreen::narrationToScene() {
    mScene->playAnim("in");
    mSceneButtons->playAnim("in");
    mNarration->playAnim("out");
    playBubble();
    setMode(Mode::Scene);
}

void CutsceneScreen::sceneToNarration() {
    mScene->playAnim("out");
    mSceneButtons->playAnim("out");
    mNarration->playAnim("in");
    setMode(Mode::Narration);
}

// The mode goes to None before the animation begins, so a second tap while it plays cannot start
// another exit.
void CutsceneScreen::narrationExit(Callback exit) {
    clearButtonCallbacks();
    setMode(Mode::None);
    mNarration->playAnim("out", std::move(exit));
}

void CutsceneScreen::sceneExit(Callback exit) {
    clearButtonCallbacks();
    setMode(Mode::None);
    // Two groups leave together, but the callback is given to one of them only, so the exit step
    // runs once and not twice.
    mScene->playAnim("out", std::move(exit));
    mSceneButtons->playAnim("out");
}

// The narration comes last at the end of a location and first before a visit, so the same button
// leaves for the map in one case and moves on to the scene in the other.
void CutsceneScreen::onNarrationContinue() {
    if (mMode != Mode::Narration) return;
    if (mEndGame)
        narrationExit(Callback::Member(this, &CutsceneScreen::onBackDone));
    else
        narrationToScene();
}

void CutsceneScreen::onCutsceneBack() {
    // setup hides this button for the end of a location, so reaching this branch means the layout
    // and mEndGame disagree.
    if (mEndGame) {
        Debug::Assert(false, "should not have a cutscene back button on endgame cutscenes");
        return;
    }
    if (mMode != Mode::Scene) return;
    sceneExit(Callback::Member(this, &CutsceneScreen::onBackDone));
}

// The counterpart of onNarrationContinue: at the end of a location the closing narration still
// follows, otherwise the visit starts once the scene has played out.
void CutsceneScreen::onCutsceneContinue() {
    if (mMode != Mode::Scene) return;
    if (mEndGame)
        sceneToNarration();
    else
        sceneExit(Callback::Member(this, &CutsceneScreen::onContinueDone));
}

// The bonus is checked last, after the scene is hidden and the map has been asked for.
void CutsceneScreen::onBackDone() {
    hideFromUiManager();
    showMapTab();
    DailyBonusPopup::CheckShow();
}

void CutsceneScreen::onContinueDone() {
    // Hidden first: the visit's client uses the same character clips as this scene.
    hideFromUiManager();
    PlayArbiter::Get().start();
}

// The rig is null after dispose, hence the check. Resetting the mode makes the button handlers
// inert until the next setup.
void CutsceneScreen::onHide() {
    if (mRig) mRig->stop();
    mMode = Mode::None;
    GpuUiComponent::onHide();
}

// The rig and the controllers work on clips of the layout, so they are released before this screen
// lets go of it. The rig is stopped before it is destroyed.
void CutsceneScreen::dispose() {
    if (mRig) mRig->stop();
    mRig.reset();
    mNarration.reset();
    mScene.reset();
    mSceneButtons.reset();
    mLayout.reset();
    GpuUiComponent::dispose();
}

void CutsceneScreen::hideMenuHud() {
    if (sMenuLink.hide) sMenuLink.hide.invoke();
}

// A connected link takes precedence and the shell is then left alone. With neither a link nor a
// shell the call does nothing.
void CutsceneScreen::showMapTab() {
    if (sMenuLink.showMapTab) {
        sMenuLink.showMapTab.invoke();
        return;
    }
    if (GameShell* shell = GameShell::Get()) shell->enterMainMenu(false);
}

}  // namespace tulvane
