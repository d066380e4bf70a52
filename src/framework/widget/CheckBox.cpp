#include "framework/widget/CheckBox.h"

namespace tulvane {

CheckBox::CheckBox(ClipPtr clip, const std::optional<std::string>& label, Callback callback,
                   const std::optional<std::string>& tip, const std::string& soundType)
    : Button(Unshown{}, std::move(clip), label, std::move(callback), tip, soundType, false) {
    update();
}

std::string CheckBox::state() const {
    return Button::state() + (mChecked ? CHECKED : UNCHECKED);
}

void CheckBox::setChecked(bool checked) {
    if (checked == mChecked) return;
    mChecked = checked;
    update();
}

void CheckBox::click() {
    // A disabled check box keeps its flag, as it keeps its callbacks.
    if (enabled()) mChecked = !mChecked;
    Button::click();
}

}  // namespace tulvane
