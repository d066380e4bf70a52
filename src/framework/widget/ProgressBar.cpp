#include "framework/widget/ProgressBar.h"

#include <limits>

#include "framework/core/utils/DisplayUtil.h"

namespace tulvane {

// No value yet, so that the first one shows its frame.
ProgressBar::ProgressBar(ClipPtr clip)
    : UiComponent(std::move(clip)), mValue(std::numeric_limits<double>::quiet_NaN()) {
    setValue(0);
}

void ProgressBar::setValue(double value) {
    if (value == mValue) return;
    mValue = value;
    if (mClip) DisplayUtil::GotoProgressFrame(*mClip, value);
}

}  // namespace tulvane
