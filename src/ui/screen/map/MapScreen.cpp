/*
 * Runs the scrolling story map: the constructor pairs the numbered clips of the layout with
 * MapScreenElement objects, and onShow() sets steps, locations and the walk-in button from the
 * user's data. Touch moves change only mDesiredY, and a frame hook eases the content towards it. A
 * second hook refreshes the walk-in count. After a finished step the element plays its transition
 * first and then calls onStepTransition(), which unlocks the next step or shows the
 * story-completed message.
 */
#include "ui/screen/map/MapScreen.h"

#include <algorithm>
#include <string>

#include "data/persistent/UserDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils_mobile/DisplayUtilMobile.h"
#include "framework/graphics/renderer/touch/TouchHelper.h"
#include "platform/gpu/GpuQuad.h"
#include "play/PlayPipe.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/nuf/TutorialWalkInsPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/screen/WalkInScreen.h"

namespace tulvane {

using platform::gpu::GpuTouch;

MapScreen::MapScreen() : MapScreen(std::make_shared<ui_GameMap>(false, true)) {}

MapScreen::MapScreen(std::shared_ptr<ui_GameMap> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    const auto& content = mAsset->mc0_GameMapTopCenterGroup_mcContent;
    const std::int32_t last = StoryStaticDataObject::LastOrder();
    for (std::int32_t n = 1; n <= last; ++n) {
        auto place = content->childAs<orvex::ConvertedSprite>("mcStage" + std::to_string(n));
        // A step without a place on this map is left out of it.
        if (!place) continue;
        // For n = 3 the names are "mcStage3" and "mcPathStage3to4". The path may be null, as for a
        // last step with nothing after it; the element copes with that.
        auto path = content->childAs<orvex::ConvertedClip>("mcPathStage" + std::to_string(n) +
                                                           "to" + std::to_string(n + 1));
        mElements[n] =
            std::make_unique<MapScreenElement>(*this, n, std::move(place), std::move(path));
    }
    registerButton(
        mAsset->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient,
        Callback::Member(this, &MapScreen::onWalkInClick));
    // Drags begin anywhere on the map, also where it shows only its background.
    const auto box = content->bounds(content.get());
    // The quad reaches from y 0 to the bottom edge of the content: bounds starting at 40 with a
    // height of 2960 give a quad of 3000. It is invisible through its alpha and sits at index 0,
    // behind the steps, so it does not cover their buttons.
    auto touchArea = std::make_shared<platform::gpu::GpuQuad>(box.width, box.bottom());
    touchArea->setPosition(box.x, 0);
    touchArea->setAlpha(0);
    content->addChildAt(touchArea, 0);
    TouchHelper::setupTouchListeners(content, this);
    mWalkinAnimator =
        std::make_unique<AnimatedClipController>(mAsset->mc0_GameMapBottomLeftGroup_mcContent);
    // The number lies with the walk-in button, so it must not take touches meant for the button.
    mAsset->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_mcClientNumber->setTouchable(
        false);
}

MapScreen::~MapScreen() {
    TouchHelper::removeTouchListeners(this);
    // Covers a map destroyed while still registered; after onHide() both hooks are empty. Each is
    // unregistered with the same kind of arguments it was registered with, the per-second one with
    // Value() and true.
    if (Singleton::Exists<GameLoop>()) {
        if (mFrameHook) GameLoop::Get().unregisterUpdate(mFrameHook);
        if (mSecondHook) GameLoop::Get().unregisterUpdate(mSecondHook, Value(), true);
    }
    // The elements go before the load controller they share. LoadController() makes a new one on
    // demand if another map is built later.
    mElements.clear();
    MapScreenElement::ResetLoadController();
}

MapScreen& MapScreen::Show() {
    return GameUiManager::Get().show<MapScreen>(GameUiManager::LAYER_GAME);
}

MapScreen* MapScreen::Hide() {
    return GameUiManager::Get().hide<MapScreen>();
}

MapScreen& MapScreen::Get() {
    return GameUiManager::Get().getComponent<MapScreen>();
}

void MapScreen::Reset() {
    // Uses cached() so that a map that was never opened is not created just to be reset, and a
    // hidden one needs nothing, as its next onShow() sets it up.
    MapScreen* map = GameUiManager::Get().cached<MapScreen>();
    if (!map || !map->visible()) return;
    Hide();
    Show();
}

MapScreenElement* MapScreen::element(std::int32_t position) const {
    const auto it = mElements.find(position);
    return it == mElements.end() ? nullptr : it->second.get();
}

void MapScreen::onShow() {
    GameMenuScreen::onShow();
    // All elements take their resting state first. The finish transition then replaces the
    // animation of the one step just finished, so swapping the two would let show() overwrite it.
    for (auto& [position, element] : mElements) element->show();
    const std::int32_t finished = PlayPipe::Get().justFinishedStep();
    if (finished != -1) {
        if (MapScreenElement* element = this->element(finished))
            element->doFinishTransition(Callback::Member(this, &MapScreen::onStepTransition));
    }
    for (std::int32_t order = 1; order <= NUM_LOCATIONS; ++order) setupLocation(order);
    GameLoop& loop = GameLoop::Get();
    mSecondHook = loop.registerUpdate(Callback::Member(this, &MapScreen::refreshWalkIns), Value(),
                                      true, 0, "mapWalkInUpdate");
    mFrameHook = loop.registerUpdate(Callback::Member(this, &MapScreen::onFrame), Value(), false, 0,
                                     "mapScroll");
    setupWalkInButton();
    // Called directly as well, so that the count is right at once and does not wait for the hook.
    refreshWalkIns();
    // Puts the content straight at mDesiredY, without easing. The value survives hiding, so the
    // same map object opens where it was left.
    update(0, true);
    // Comes last because the elements' show() and the transition above read justFinishedStep();
    // once cleared, the next show plays no transition again.
    PlayPipe::Get().clearUnlocks();
}

void MapScreen::onHide() {
    GameLoop& loop = GameLoop::Get();
    if (mFrameHook) loop.unregisterUpdate(mFrameHook);
    if (mSecondHook) loop.unregisterUpdate(mSecondHook, Value(), true);
    mFrameHook = mSecondHook = nullptr;
    for (auto& [position, element] : mElements) element->hide();
    GameMenuScreen::onHide();
}

void MapScreen::onFrame(double dt) {
    update(dt);
}

void MapScreen::update(double dt, bool slam) {
    const auto& content = mAsset->mc0_GameMapTopCenterGroup_mcContent;
    content->setY(slam ? mDesiredY : GameMath::Eerp(content->y(), mDesiredY, SCROLL_EASE, dt));
}

double MapScreen::minScrollY() const {
    const auto& content = mAsset->mc0_GameMapTopCenterGroup_mcContent;
    const double scale = DisplayUtilMobile::GetDeepScaleY(content.get());
    if (scale <= 0) return 0;
    // Stage height is turned into content units before the comparison. A stage of 1600 at scale 2
    // shows 800 units, so content 3000 high can go to -2200. Content shorter than that gives a
    // positive difference, which the cap turns into 0.
    return std::min(StageManager::Get().height() / scale - content->height(), 0.0);
}

void MapScreen::onMove(const GpuTouch& touch) {
    const auto& content = mAsset->mc0_GameMapTopCenterGroup_mcContent;
    const double scale = DisplayUtilMobile::GetDeepScaleY(content.get());
    if (scale <= 0) return;
    // The finger moves in stage pixels and y is in content units: 50 pixels at scale 2 shift the
    // target by 25.
    mDesiredY += (touch.global.y - touch.previousGlobal.y) / scale;
    // minScrollY() is at most 0, which keeps the lower bound of the clamp from exceeding the upper
    // one.
    mDesiredY = std::clamp(mDesiredY, minScrollY(), 0.0);
}

// Scrolling needs only the difference between two touch positions in onMove(), so no start point
// is kept and the other handlers have nothing to do.
void MapScreen::onMouseOver(const GpuTouch&) {}
void MapScreen::onMouseOff() {}
void MapScreen::onDown(const GpuTouch&) {}
void MapScreen::onClick(const GpuTouch&) {}
void MapScreen::startDrag(const GpuTouch&) {}
void MapScreen::stopDrag(const GpuTouch&) {}

void MapScreen::onStepTransition() {
    const auto me = UserDataObject::Me();
    if (!me) return;
    // The user's position already stands on the step after the finished one. With 12 steps,
    // finishing the last leaves it at 13, where there is no element to unlock and the message
    // appears instead.
    const std::int32_t position = me->currentStoryPosition();
    if (position > StoryStaticDataObject::LastOrder()) {
        ShowStoryCompleted();
        return;
    }
    if (MapScreenElement* next = element(position)) next->doUnlockTransition();
}

void MapScreen::setupLocation(std::int32_t order) {
    const auto& content = mAsset->mc0_GameMapTopCenterGroup_mcContent;
    const auto location = LocationStaticDataObject::Get(order);
    if (!location) return;
    // justUnlocked() is asked first, so a location opened by the last visit plays its opening; the
    // other two labels are still frames.
    const char* label = location->justUnlocked() ? "justUnlocked"
                        : location->locked()     ? "lock"
                                                 : "unlocked";
    const bool play = location->justUnlocked();
    // A location can have either clip, both or none, and the lock texts are optional too, so each
    // lookup may come back null.
    for (const std::string name : {"mcClient", "mcLockClient"}) {
        auto clip = content->childAs<orvex::ConvertedClip>(name + std::to_string(order));
        if (!clip) continue;
        clip->setTouchable(false);
        if (play)
            clip->seekAndPlay(label);
        else
            clip->seekAndStop(label);
        auto lock = clip->childAs<orvex::ConvertedSprite>("mcLockContent");
        if (!lock) continue;
        if (auto text = lock->childAs<platform::gpu::GpuTextLabel>("txtUnlockLabel"))
            text->setText("Unlocked at");
        if (auto text = lock->childAs<platform::gpu::GpuTextLabel>("txtUnlockValue"))
            text->setText("Level " + std::to_string(location->level()));
    }
}

void MapScreen::setupWalkInButton() {
    const auto me = UserDataObject::Me();
    const auto& group = mAsset->mc0_GameMapBottomLeftGroup_mcContent;
    if (!me || !me->walkInsUnlocked()) {
        group->setVisible(false);
        return;
    }
    // While the tip is open the button stays hidden; closing it calls onWalkInsUnlocked(), which
    // shows the button with its entrance. Without a tip the button is simply there.
    if (ShowWalkInsTip(Callback::Member(this, &MapScreen::onWalkInsUnlocked))) {
        group->setVisible(false);
        return;
    }
    group->setVisible(true);
    mWalkinAnimator->playAnim("shown");
}

void MapScreen::onWalkInsUnlocked() {
    mAsset->mc0_GameMapBottomLeftGroup_mcContent->setVisible(true);
    mWalkinAnimator->playAnim("in");
}

void MapScreen::refreshWalkIns() {
    const auto me = UserDataObject::Me();
    if (!me || !me->walkInsUnlocked()) return;
    // Missing walk-ins are made before counting, so the number includes them.
    me->generateMissingWalkIns();
    const std::int32_t count = me->numWalkIns();
    mAsset->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_mcClientNumber_txtClientNumber
        ->setText(std::to_string(count));
    const auto& face =
        mAsset
            ->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient_mcContent;
    if (count > 0) {
        // This runs every second, so a clip already in motion is left to run on; with no walk-ins
        // it rests on frame 1.
        if (!face->isPlaying()) face->play();
    } else {
        face->seekAndStop(1);
    }
}

void MapScreen::onWalkInClick() {
    ShowWalkInScreen();
}

bool MapScreen::ShowWalkInsTip(const Callback& onClosed) {
    return TutorialWalkInsPopup::CheckShow(onClosed);
}

void MapScreen::ShowWalkInScreen() {
    WalkInScreen::Show();
}

void MapScreen::ShowStoryCompleted() {
    MessagePopup::Show(STORY_DONE_TITLE, STORY_DONE_TEXT);
}

}  // namespace tulvane
