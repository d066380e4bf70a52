/*
 * Turns pointer drags, step buttons and typed text into one fraction of the track, from which the
 * value, the thumb's place and the shown texts are worked out. Handlers change the fraction, then
 * updateValue clamps it, redraws and may call the move callback. A press on track or thumb hooks
 * the stage's move and release signals until the pointer goes up. Typed text changes the fraction
 * first and leaves clamping and redrawing to Enter.
 */
#include "framework/widget/Slider.h"

#include <cmath>
#include <cstdio>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/DisplayUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/widget/Button.h"
#include "platform/display/DisplayStage.h"

namespace tulvane {

using platform::display::DisplayKeyEvent;
using platform::display::DisplayPoint;
using platform::display::DisplayPointerEvent;
using platform::display::DisplayStage;
using platform::display::InteractiveNode;
using platform::display::TextBox;
using platform::display::TimelineClip;

Slider::Slider(ClipPtr clip, Callback moveCallback, double min, double max, bool horizontal,
               double sigFigures)
    : UiComponentGroup(std::move(clip)),
      mMin(min),
      mMax(max),
      mHorizontal(horizontal),
      mSigFigures(static_cast<std::int32_t>(std::trunc(sigFigures))),
      mMoveCallback(std::move(moveCallback)) {
    if (mClip) {
        mTrack = std::dynamic_pointer_cast<InteractiveNode>(mClip->childByName("track"));
        mThumb = std::dynamic_pointer_cast<InteractiveNode>(mClip->childByName("btnSlider"));
        mValueText = std::dynamic_pointer_cast<TextBox>(mClip->childByName("txtValue"));
    }
    if (mTrack) {
        mTrackHook = mTrack->pointerDown.connect(
            [this](const DisplayPointerEvent& e) { startDrag(e, false); });
        DisplayUtil::SetButtonMode(*mTrack, true);
    }
    if (mThumb) {
        mThumbHook = mThumb->pointerDown.connect(
            [this](const DisplayPointerEvent& e) { startDrag(e, true); });
        DisplayUtil::SetButtonMode(*mThumb, true);
    }
    if (mClip) {
        if (auto inc = std::dynamic_pointer_cast<TimelineClip>(mClip->childByName("btnInc")))
            addButton(std::make_unique<Button>(inc, std::nullopt,
                                               Callback::Member(this, &Slider::stepUp)));
        if (auto dec = std::dynamic_pointer_cast<TimelineClip>(mClip->childByName("btnDec")))
            addButton(std::make_unique<Button>(dec, std::nullopt,
                                               Callback::Member(this, &Slider::stepDown)));
    }
    if (mValueText) {
        mValueClickHook =
            mValueText->click.connect([this](const DisplayPointerEvent&) { onValueClicked(); });
        mValueChangeHook = mValueText->change.connect([this] { onValueChanged(); });
        mValueKeyHook =
            mValueText->keyDown.connect([this](const DisplayKeyEvent& e) { onValueKey(e); });
    }
    // Shows the starting fraction of 0.5 without calling the owner: a range of 0 to 10 starts at
    // 5.
    updateValue(false);
}

Slider::~Slider() {
    unhookStage();
    if (mTrack) mTrack->pointerDown.disconnect(mTrackHook);
    if (mThumb) mThumb->pointerDown.disconnect(mThumbHook);
    if (mValueText) {
        mValueText->click.disconnect(mValueClickHook);
        mValueText->change.disconnect(mValueChangeHook);
        mValueText->keyDown.disconnect(mValueKeyHook);
    }
}

void Slider::destroy() {
    // The stage signals lead to dragTo, which uses mTrack unchecked, so they are cut before the
    // track is released. The pointers reset below make the destructor skip their disconnects.
    unhookStage();
    mDown = false;
    if (mValueText) {
        mValueText->click.disconnect(mValueClickHook);
        mValueText->change.disconnect(mValueChangeHook);
        mValueText->keyDown.disconnect(mValueKeyHook);
        mValueText.reset();
    }
    if (mTrack) mTrack->pointerDown.disconnect(mTrackHook);
    if (mThumb) mThumb->pointerDown.disconnect(mThumbHook);
    mTrack.reset();
    mThumb.reset();
    UiComponentGroup::destroy();
}

void Slider::setSigFigures(double places) {
    mSigFigures = static_cast<std::int32_t>(std::trunc(places));
    updateValue(false);
}

// Keeps the fraction, not the value: at fraction 0.5, going from 0..1 to 0..10 moves the value
// from 0.5 to 5. The allowed limits are fractions too and stay.
void Slider::setRange(double min, double max) {
    mMin = min;
    mMax = max;
    updateValue(false);
}

std::optional<double> Slider::fractionOf(double val) const {
    // A range of no length has no fractions: the thumb stays where it is.
    if (mMax == mMin) return std::nullopt;
    return (val - mMin) / (mMax - mMin);
}

// Without update the fraction is stored unclamped and nothing is redrawn. On a range of 0 to 10,
// 12 is stored as 1.2 until the next updateValue holds it to the upper limit.
void Slider::setValue(double val, bool update, bool doCallback) {
    if (const auto f = fractionOf(val)) mSliderValue = *f;
    if (update) updateValue(doCallback);
}

double Slider::value() const {
    return mMin + mSliderValue * (mMax - mMin);
}

// On a range of 0 to 10, limits 2 and 8 become fractions 0.2 and 0.8. A reversed pair keeps the
// earlier limits, yet the slider is still redrawn.
void Slider::setSliderRange(double minVal, double maxVal) {
    if (minVal == -1) minVal = mMin;
    if (maxVal == -1) maxVal = mMax;
    if (maxVal >= minVal) {
        const auto low = fractionOf(minVal), high = fractionOf(maxVal);
        if (low && high) {
            mSliderMin = GameMath::Clamp(*low, 0, 1);
            mSliderMax = GameMath::Clamp(*high, 0, 1);
        }
    }
    updateValue(false);
}

void Slider::setupButtons(std::unique_ptr<Button> incButton, std::unique_ptr<Button> decButton) {
    if (incButton)
        addButton(std::move(incButton)).setCallback(Callback::Member(this, &Slider::stepUp));
    if (decButton)
        addButton(std::move(decButton)).setCallback(Callback::Member(this, &Slider::stepDown));
}

void Slider::setupTextFields(std::unique_ptr<Button>, std::unique_ptr<Button>) {}

// mSigFigures counts digits after the point: 2.5 with 2 gives "2.50". A negative count is raised
// to 0, since printf would treat it as not given and print six digits.
std::string Slider::shown(double number) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::max(0, mSigFigures), number);
    return text;
}

void Slider::updateValue(bool doCallback) {
    // Clamped first, so thumb, text and callback all see the held value. With a track at x 20 and
    // 200 wide, fraction 0.25 puts the thumb at 70.
    mSliderValue = GameMath::Clamp(mSliderValue, mSliderMin, mSliderMax);
    if (mTrack && mThumb) {
        if (mHorizontal)
            mThumb->setX(mTrack->x() + mTrack->width() * mSliderValue);
        else
            mThumb->setY(mTrack->y() + mTrack->height() * mSliderValue);
    }
    if (mClip) {
        if (auto t = std::dynamic_pointer_cast<TextBox>(mClip->childByName("txtMin")))
            t->setText(shown(mMin));
        if (auto t = std::dynamic_pointer_cast<TextBox>(mClip->childByName("txtMax")))
            t->setText(shown(mMax));
    }
    if (mValueText) mValueText->setText(shown(value()));
    if (doCallback && mMoveCallback) FunctionUtil::CallWithOptionalArgs(mMoveCallback);
}

// The step is a part of the range, not a value: 0.1 on 0 to 50 is 5. Passing a limit is caught by
// updateValue, so 0.95 becomes 1 with the default limits.
void Slider::stepUp() {
    mSliderValue += mIncAmount;
    updateValue(true);
}

void Slider::stepDown() {
    mSliderValue -= mIncAmount;
    updateValue(true);
}

double Slider::along(const DisplayPoint& p) const {
    return mHorizontal ? p.x : p.y;
}

double Slider::trackLength() const {
    return mHorizontal ? mTrack->width() : mTrack->height();
}

void Slider::startDrag(const DisplayPointerEvent& event, bool onThumb) {
    if (!mTrack || !mThumb) return;
    if (onThumb) {
        // The point where the thumb was gripped is subtracted in dragTo, so the thumb does not
        // jump to bring its origin under the pointer.
        const DisplayPoint own = mThumb->globalToLocal(event.stagePoint);
        mDragOffset = Point(own.x, own.y);
    } else {
        mDragOffset = Point(0, 0);
    }
    mDown = true;
    hookStage();
    if (!onThumb) dragTo(event.stagePoint);
}

void Slider::dragTo(const DisplayPoint& stagePoint) {
    const double length = trackLength();
    // A track of no length gives no fraction: the thumb stays where it is.
    if (length == 0) return;
    const DisplayPoint inTrack = mTrack->globalToLocal(stagePoint);
    const double offset = mHorizontal ? mDragOffset.x : mDragOffset.y;
    // On a track 200 long, a pointer at 60 with a grip offset of 10 gives 0.25. Beyond the ends
    // the result leaves 0 to 1 and updateValue clamps it.
    mSliderValue = (along(inTrack) - offset) / length;
    updateValue(true);
}

void Slider::endDrag() {
    unhookStage();
    mDown = false;
}

void Slider::hookStage() {
    if (!mClip) return;
    DisplayStage* stage = mClip->stage();
    // Listening on the stage keeps the drag going when the pointer leaves the thumb. A second
    // connection would overwrite the ids needed to disconnect the first.
    if (!stage || !mHookedStage.expired()) return;
    mHookedStage = stage->shared_from_this();
    mStageMoveHook =
        stage->pointerMove.connect([this](const DisplayPointerEvent& e) { dragTo(e.stagePoint); });
    mStageUpHook = stage->pointerUp.connect([this](const DisplayPointerEvent&) { endDrag(); });
}

void Slider::unhookStage() {
    if (auto held = mHookedStage.lock()) {
        // The cast holds because mHookedStage is filled only in hookStage, from a stage.
        auto* stage = static_cast<DisplayStage*>(held.get());
        stage->pointerMove.disconnect(mStageMoveHook);
        stage->pointerUp.disconnect(mStageUpHook);
    }
    mHookedStage.reset();
    mStageMoveHook = mStageUpHook = 0;
}

void Slider::onValueClicked() {
    setValue(0, true);
    // Cleared after setValue, which writes the value into the field. Zero outside the range is
    // clamped: with 5 to 10 the slider goes to 5.
    if (mValueText) mValueText->setText("");
}

void Slider::onValueChanged() {
    if (!mValueText) return;
    // A text that is not a number leaves the thumb where it is.
    const double typed = Lang::TextToNumber(mValueText->text());
    if (std::isnan(typed)) return;
    setValue(typed, false);
}

void Slider::onValueKey(const DisplayKeyEvent& event) {
    if (event.keyCode == DisplayKeyEvent::ENTER) updateValue(true);
}

}  // namespace tulvane
