/*
 * Keeps the checked frame on a selected button by making press, over and out do nothing, and
 * reports clicks to the hit callback.
 */
#include "framework/widget/RadioButton.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

RadioButton::RadioButton(ClipPtr clip, const std::optional<std::string>& label, Callback callback,
                         const std::optional<std::string>& tipText, Value val)
    : Button(clip, label, std::move(callback), tipText, SOUND_TYPE_BUTTON),
      _clip(std::move(clip)),
      _value(std::move(val)) {}

void RadioButton::destroy() {
    Button::destroy();
    _clip.reset();
    _hitCallback = Callback();
}

void RadioButton::setSelected(bool on) {
    _isSelected = on;
    setState(on ? FOCUS : UP);
}

void RadioButton::callHit() {
    if (_hitCallback) FunctionUtil::CallWithOptionalArgs(_hitCallback, Value::Ref(this));
}

void RadioButton::forceClick() {
    const auto watch = lifeWatch();
    Button::click();
    if (alive(watch)) callHit();
}

void RadioButton::click() {
    const auto watch = lifeWatch();
    // A selected button skips its own callbacks but still reports the hit.
    if (!_isSelected) Button::click();
    if (alive(watch)) callHit();
}

// Replaces the base handler entirely, so a press here neither plays the sound nor calls the
// state-change callback.
void RadioButton::mouseDown() {
    if (!_isSelected) setState(DOWN);
}

void RadioButton::mouseOver() {
    if (!_isSelected) setState(OVER);
}

void RadioButton::mouseOut() {
    if (!_isSelected) setState(OUT);
}

}  // namespace tulvane
