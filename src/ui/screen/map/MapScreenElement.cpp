/*
 * Controls one step of the story map: its stage clip, its button and the path to the next step.
 * show() picks the resting state by comparing the step with the user's story position and level.
 * After a visit, a chain of animation callbacks runs from doFinishTransition() through hearts and
 * path back to the map, which then calls doUnlockTransition() on the next element. A click makes a
 * client, puts it in PlayPipe and loads the cut-scene assets through a load controller that all
 * elements share.
 */
#include "ui/screen/map/MapScreenElement.h"

#include <algorithm>
#include <string>

#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/comm/load/NewLoadController.h"
#include "framework/core/debug/Debug.h"
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "play/PlayClient.h"
#include "play/PlayPipe.h"
#include "play/ui/CutsceneScreen.h"
#include "play/ui/PlayLoadingScreen.h"
#include "play/ui/PlayUiUtil.h"
#include "ui/generated/ui_Stage.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/map/CutsceneLoadStateAssets.h"
#include "ui/screen/map/MapScreen.h"

namespace tulvane {

MapScreenElement::MapScreenElement(MapScreen& map, std::int32_t position,
                                   std::shared_ptr<orvex::ConvertedSprite> place,
                                   std::shared_ptr<orvex::ConvertedClip> nextPath)
    : mMap(map),
      mStageContainer(std::move(place)),
      mNextPath(std::move(nextPath)),
      mPosition(position),
      mStageClip(std::make_shared<ui_Stage>(false, false)) {
    mAnimationController = std::make_unique<AnimatedClipController>(mStageClip->mc0);
    if (mStageContainer) mStageContainer->addChild(mStageClip);
    mStageClip->mc0_mcLockAnimation->setTouchable(false);
    if (mNextPath) mPathAnimationController = std::make_unique<AnimatedClipController>(mNextPath);
    if (!sLoadController) sLoadController = std::make_unique<NewLoadController>();
}

MapScreenElement::~MapScreenElement() {
    // The click handler captures this, so it has to be disconnected before the element goes; the
    // button may outlive it through another owner of the clip.
    disable();
}

NewLoadController& MapScreenElement::LoadController() {
    if (!sLoadController) sLoadController = std::make_unique<NewLoadController>();
    return *sLoadController;
}

void MapScreenElement::ResetLoadController() {
    sLoadController.reset();
}

bool MapScreenElement::enabled() const {
    return mClickHook != 0 && mStageClip->mc0_btnStage->enabled();
}

void MapScreenElement::show() {
    const auto me = UserDataObject::Me();
    const auto step = StoryStaticDataObject::Get(mPosition);
    if (!me || !step) {
        disable();
        if (mStageContainer) mStageContainer->setVisible(false);
        if (mNextPath) mNextPath->setVisible(false);
        return;
    }
    const auto location = step->location();
    const bool justFinished = PlayPipe::Get().justFinishedStep() != -1;
    // After a finished step the user's position is already one further, so one is taken off to
    // show the map as it was before. If step 4 was just finished and the position is 5, current is
    // 4: step 4 shows as finished and step 5 stays locked until doUnlockTransition().
    const std::int32_t current = me->currentStoryPosition() - (justFinished ? 1 : 0);

    if (mStageContainer) mStageContainer->setVisible(true);
    mStageClip->mc0_mcIcon->seekAndStop(step->playType());
    mStageClip->mc0_mcContent_mcStageBorder->seekAndStop(location ? location->order() : 1);
    mStageClip->mc0_mcContent_mcStageImage->seekAndStop(mPosition);

    // A level below that of the location hides the step and its path altogether, whatever the
    // story position: at level 4, nothing of a location for level 5 can be seen or clicked.
    if (!location || me->level() < location->level()) {
        disable();
        mAnimationController->stop();
        if (mStageContainer) mStageContainer->setVisible(false);
        setPath(nullptr);
    } else if (mPosition == current) {
        enable();
        if (justFinished)
            mAnimationController->playAnim("finished");
        else
            mAnimationController->playAnim("highlight", nullptr, true);
        // The path beyond the current step stays locked, also just after it was finished;
        // onHeartsDone() opens it once the hearts have played.
        setPath("lock");
    } else if (mPosition < current) {
        // Finished steps stay enabled, so they can be played again.
        enable();
        mAnimationController->playAnim("finished");
        PlayUiUtil::PlayHeartAnim(mStageClip->mc0_mcHearts, me->getStoryScore(mPosition), nullptr,
                                  true);
        setPath("unlocked");
    } else {
        disable();
        mAnimationController->playAnim("lock");
        setPath("lock");
    }
}

void MapScreenElement::hide() {
    disable();
}

// A null animation hides the path. Without a path clip there is no path controller either, so the
// early return also guards the call below.
void MapScreenElement::setPath(const char* animation) {
    if (!mNextPath) return;
    mNextPath->setVisible(animation != nullptr);
    if (animation) mPathAnimationController->playAnim(animation);
}

void MapScreenElement::enable() {
    const auto& button = mStageClip->mc0_btnStage;
    button->setEnabled(true);
    // show() can run again on an enabled step. Connecting only when no hook is held keeps one
    // click from starting two loads.
    if (!mClickHook) mClickHook = button->triggered.connect([this] { onStageClick(); });
}

void MapScreenElement::disable() {
    const auto& button = mStageClip->mc0_btnStage;
    button->setEnabled(false);
    if (mClickHook) button->triggered.disconnect(mClickHook);
    // 0 stands for no connection, which makes repeated calls harmless and lets enable() connect
    // anew.
    mClickHook = 0;
}

void MapScreenElement::doFinishTransition(Callback callback) {
    mTransitionCallback = std::move(callback);
    // The hearts go back to their first frame, so that the score fills in only after the stage
    // animation has ended.
    mStageClip->mc0_mcHearts->seekAndStop(1);
    mAnimationController->playAnim("justFinished", Callback::Keyed(this, [this] {
                                       const auto me = UserDataObject::Me();
                                       PlayUiUtil::PlayHeartAnim(
                                           mStageClip->mc0_mcHearts,
                                           me ? me->getStoryScore(mPosition) : 1,
                                           Callback::Member(this, &MapScreenElement::onHeartsDone));
                                   }));
}

void MapScreenElement::onHeartsDone() {
    // A step without a path goes straight on to the callback; otherwise the map would never hear
    // that the transition is over.
    if (!mNextPath) {
        onPathDone();
        return;
    }
    mNextPath->setVisible(true);
    mPathAnimationController->playAnim("justUnlocked",
                                       Callback::Member(this, &MapScreenElement::onPathDone));
}

void MapScreenElement::onPathDone() {
    // The local copy keeps the callback alive during the call, even if the call stores another one
    // in mTransitionCallback.
    const Callback callback = mTransitionCallback;
    if (callback) callback.invoke();
}

void MapScreenElement::doUnlockTransition() {
    mAnimationController->playAnim("unlocked",
                                   Callback::Member(this, &MapScreenElement::onUnlockDone));
}

// The step becomes clickable only here, after the unlock animation; show() had left it disabled as
// lying beyond the current one.
void MapScreenElement::onUnlockDone() {
    mAnimationController->playAnim("highlight", nullptr, true);
    enable();
}

void MapScreenElement::onStageClick() {
    // A drag that ends on a step opens nothing.
    if (mMap.isDragging()) return;
    const auto record = ClientDataObject::CreateNewMapClient(mPosition);
    if (!record) {
        Debug::Warning("No story client for step " + std::to_string(mPosition));
        return;
    }
    // Must come before the load, because CutsceneLoadStateAssets reads the client from PlayPipe
    // when it starts.
    PlayPipe::Get().setClient(PlayClient::Of(record));
    // The state is made only when the loader calls the factory, so both callbacks share this slot.
    // It holds a weak pointer, so the slot does not keep the state alive, and the end callback has
    // to lock it before asking for failed().
    auto state = std::make_shared<std::weak_ptr<CutsceneLoadStateAssets>>();
    NewLoadController& loader = LoadController();
    // The controller is shared by all steps, so what an earlier click set up is dropped first.
    loader.reset();
    loader.setupStates({[state] {
                           auto made = std::make_shared<CutsceneLoadStateAssets>();
                           *state = made;
                           return made;
                       }},
                       {});
    loader.load(Callback([state] {
        HideLoadingScreen();
        const auto loaded = state->lock();
        if (loaded && loaded->failed()) {
            // The step's files did not come: back to the map rather than a cut-scene
            // without its pictures.
            MenuHud::Show();
            // The HUD was hidden for the load, so it is brought back before the game tab is
            // opened.
            MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
            return;
        }
        ShowCutscene();
    }));
    MenuHud::Hide();
    ShowLoadingScreen(loader);
}

void MapScreenElement::ShowCutscene() {
    CutsceneScreen::Show(false);
}

void MapScreenElement::ShowLoadingScreen(NewLoadController& loader) {
    PlayLoadingScreen::Show(loader);
}

void MapScreenElement::HideLoadingScreen() {
    PlayLoadingScreen::Hide();
}

}  // namespace tulvane
