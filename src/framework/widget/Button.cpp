/*
 * Turns pointer events on a clip into a state, a frame, a sound and callbacks. Construction hooks
 * the hit area; the press, release, over and out handlers store a state through setState, and
 * update then picks the frame and refills the text. A click leaves the state alone and runs the
 * callback list. Because callbacks can end the button, a handler that needs members afterwards
 * takes a life watch first. The hooks capture the bare object, so they have to be cut before it
 * goes, in destroy or at the latest in the destructor.
 */
#include "framework/widget/Button.h"

#include <stdexcept>

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/DisplayUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/graphics/ui/UiManager.h"
#include "framework/sound/SoundManager.h"
#include "platform/display/TextBox.h"

namespace tulvane {

using platform::display::DisplayPointerEvent;
using platform::display::InteractiveNode;

Button::Button(ClipPtr clip, const std::optional<std::string>& label, Callback callback,
               const std::optional<std::string>& tip, const std::string& soundType,
               bool includeContext)
    : Button(Unshown{}, std::move(clip), label, std::move(callback), tip, soundType,
             includeContext) {
    // Virtual calls made in a constructor reach no further than the class being built, so this
    // shows the frame of Button's own state() even inside a subclass object. CheckBox therefore
    // takes the Unshown constructor and calls update itself.
    update();
}

Button::Button(Unshown, ClipPtr clip, const std::optional<std::string>& label, Callback callback,
               const std::optional<std::string>& tip, const std::string& soundType,
               bool includeContext)
    : UiComponent(std::move(clip)) {
    mTextFormatBold.bold = true;
    if (mClip) mClip->stop();
    construct(label, std::move(callback), tip, soundType, includeContext);
}

// The state's frame is shown by the constructor that completes the object, so that a
// class naming frames of its own shows its own.
void Button::construct(const std::optional<std::string>& label, Callback callback,
                       const std::optional<std::string>& tip, const std::string& soundType,
                       bool includeContext) {
    // Set before a callback is added, since context() reads it and setCallback must later remove
    // with the same context.
    mIncludeContext = includeContext;
    mCallback = callback;
    if (mCallback) mCallbackList.add(mCallback, context());
    setupListeners();
    mLabel = label;
    // Written straight to the member: setEnabled would call update and show a frame too early.
    mEnabled = true;
    if (mClip) mClip->setEnabled(true);
    mState = UP;
    mAudible = true;
    mFrozen = false;
    setTipText(tip);
    mSoundType = soundType;
    mCustomSoundId.clear();
    if (mClip) {
        mClip->setTabEnabled(false);
        mClip->setTabChildren(false);
    }
}

Button::~Button() {
    // After destroy this finds mHooked empty and does nothing.
    unhook();
}

Value Button::context() {
    return mIncludeContext ? Value::Ref(this) : Value();
}

InteractiveNode* Button::hit() const {
    if (!mClip) return nullptr;
    if (auto child = std::dynamic_pointer_cast<InteractiveNode>(mClip->childByName("hit")))
        return child.get();
    return mClip.get();
}

// The lambdas call virtual handlers, so a subclass changes a reaction by overriding it, without
// hooking again.
void Button::setupListeners() {
    InteractiveNode* area = hit();
    if (!area) return;
    // Holding the node itself lets unhook reach the same signals even if the clip has another
    // "hit" child by then.
    mHooked = std::static_pointer_cast<InteractiveNode>(area->shared_from_this());
    mDownHook = area->pointerDown.connect([this](const DisplayPointerEvent&) { mouseDown(); });
    mUpHook = area->pointerUp.connect([this](const DisplayPointerEvent&) { mouseUp(); });
    mClickHook = area->click.connect([this](const DisplayPointerEvent&) { click(); });
    if (!Config::IsMobile) {
        mOverHook = area->pointerOver.connect([this](const DisplayPointerEvent&) { mouseOver(); });
        mOutHook = area->pointerOut.connect([this](const DisplayPointerEvent&) { mouseOut(); });
    }
}

void Button::unhook() {
    if (!mHooked) return;
    mHooked->pointerDown.disconnect(mDownHook);
    mHooked->pointerUp.disconnect(mUpHook);
    mHooked->click.disconnect(mClickHook);
    mHooked->pointerOver.disconnect(mOverHook);
    mHooked->pointerOut.disconnect(mOutHook);
    mHooked.reset();
}

void Button::destroy() {
    unhook();
    setTipText(std::nullopt);
    UiComponent::destroy();
}

void Button::setFrozen(bool frozen) {
    if (frozen == mFrozen) return;
    if (!mClip) Debug::Warning("Button set frozen with null clip");
    mFrozen = frozen;
    if (mClip) {
        DisplayUtil::SetMouseEnabled(*mClip, !frozen);
        DisplayUtil::SetButtonMode(*mClip, !frozen);
    }
    // While frozen, update returns at once, so freezing keeps the frame. A state stored meanwhile
    // appears on release: frozen on "over" and then set to "up", the clip moves to "up" when
    // setFrozen(false) gets here.
    update();
}

void Button::setCallback(Callback callback) {
    // Swaps the main callback only; the extra callbacks stay in the list.
    if (mCallback) mCallbackList.remove(mCallback, context());
    mCallback = std::move(callback);
    if (mCallback) mCallbackList.add(mCallback, context());
}

void Button::addExtraCallback(const Callback& val) {
    if (val) mCallbackList.add(val, context());
}

void Button::removeExtraCallback(const Callback& val) {
    if (val) mCallbackList.remove(val, context());
}

std::optional<std::string> Button::tipText() const {
    if (!mToolTip) return std::nullopt;
    return mToolTip->message();
}

// No text, or a mobile build, drops the tooltip, while an empty string still counts as a text. An
// existing tooltip gets the new message instead of being built again.
void Button::setTipText(const std::optional<std::string>& text) {
    if (Config::IsMobile || !text) {
        if (mToolTip) mToolTip->off();
        mToolTip.reset();
        return;
    }
    if (!mToolTip)
        mToolTip = std::make_shared<ToolTip>(mClip, *text);
    else
        mToolTip->setMessage(*text);
    mToolTip->on();
}

void Button::stateChanged() {
    if (mEnabled && mStateChangeCallback) FunctionUtil::CallWithOptionalArgs(mStateChangeCallback);
}

void Button::mouseDown() {
    const auto watch = lifeWatch();
    setState(DOWN);
    stateChanged();
    // The watch is asked first: if the state-change callback ended the button, the short circuit
    // keeps the members after it from being read.
    if (alive(watch) && mEnabled && mAudible && mSoundType != SOUND_TYPE_NONE) playSound();
}

void Button::mouseOver() {
    setState(OVER);
    stateChanged();
}

void Button::mouseOut() {
    setState(OUT);
    stateChanged();
}

void Button::mouseUp() {
    setState(UP);
    stateChanged();
}

void Button::click() {
    const auto watch = lifeWatch();
    // Runs for a disabled button too, so its frame is refreshed although no callback follows.
    update();
    if (!mEnabled) return;
    // A callback may end the button (closing the dialog that holds it).
    mCallbackList.call();
    if (alive(watch)) stateChanged();
}

// Looks at neither the audible flag nor the enabled one; those checks belong to mouseDown, so a
// direct call goes through to the sound manager regardless.
void Button::playSound() {
    std::optional<std::string> id;
    if (mSoundType == SOUND_TYPE_CUSTOM) {
        id = mCustomSoundId;
    } else if (mSoundType == SOUND_TYPE_BUTTON || mSoundType == SOUND_TYPE_DIALOG_SHOW ||
               mSoundType == SOUND_TYPE_DIALOG_HIDE || mSoundType == SOUND_TYPE_DIALOG_ACCEPT ||
               mSoundType == SOUND_TYPE_DIALOG_CANCEL) {
        const UiManager& ui = UiManager::Get();
        id = mSoundType == SOUND_TYPE_BUTTON          ? ui.buttonClickSoundId()
             : mSoundType == SOUND_TYPE_DIALOG_SHOW   ? ui.dialogShowSoundId()
             : mSoundType == SOUND_TYPE_DIALOG_HIDE   ? ui.dialogHideSoundId()
             : mSoundType == SOUND_TYPE_DIALOG_ACCEPT ? ui.dialogAcceptSoundId()
                                                      : ui.dialogCancelSoundId();
    } else {
        id = "";
    }
    SoundManager::Get().playSoundById(id.value_or(""));
}

void Button::update() {
    if (!mClip) {
        Debug::Warning("Button updated with null clip");
        return;
    }
    if (mFrozen) return;
    // Asks the virtual state(), so a subclass can name longer labels: a checked check box in
    // "over" yields "over_checked", and while disabled a plain "dis" is sought instead.
    const std::string shown = state();
    if (hasAnimation(shown)) {
        DisplayUtil::DeepPlay(mClip.get());
    } else {
        try {
            mClip->gotoAndStop(mEnabled ? shown : DISABLED);
        } catch (const std::invalid_argument&) {
            // A skin without a frame for the state keeps the frame it shows.
        }
    }
    // Comes after the frame change, so the text field is looked up among the children the clip has
    // now.
    updateText();
}

void Button::setEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    if (!mClip) Debug::Warning("Button set enabled with null clip");
    // The stored state is untouched: a button disabled in "over" shows "dis" and goes back to
    // "over" when enabled, unless a new state was set in between.
    mEnabled = enabled;
    if (mClip) mClip->setEnabled(enabled);
    if (mToolTip) mToolTip->setEnabled(enabled);
    update();
}

// Takes effect at the next update. The name must equal what state() returns, so a check box needs
// "up_checked" rather than "up".
void Button::enableAnimation(const std::string& anim) {
    mAnimations.put(Value(anim));
}

void Button::disableAnimation(const std::string& anim) {
    mAnimations.remove(Value(anim));
}

bool Button::hasAnimation(const std::string& anim) const {
    return mAnimations.contains(Value(anim));
}

void Button::updateText() {
    if (!mClip) {
        Debug::Warning("Button updateText with null clip");
        return;
    }
    // No label leaves the field's text as it is, whereas an empty label blanks it.
    if (!mLabel) return;
    if (auto field =
            std::dynamic_pointer_cast<platform::display::TextBox>(mClip->childByName("text"))) {
        field->setDefaultTextFormat(mTextFormatBold);
        field->setText(*mLabel);
    }
}

void Button::setText(const std::optional<std::string>& label) {
    mLabel = label;
    updateText();
}

// Does not compare with the old state, so setting the same one again still refreshes the frame and
// the text.
void Button::setState(const std::string& state) {
    mState = state;
    update();
}

}  // namespace tulvane
