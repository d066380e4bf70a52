/*
 * Moves named sub-clips to the frames that match their fractions and remembers each fraction by
 * name. setupProgressGain turns a gain into two such fractions and sets them through setValue.
 */
#include "framework/widget/MultiProgressBar.h"

#include <algorithm>
#include <cmath>

#include "framework/core/debug/Debug.h"

namespace tulvane {

MultiProgressBar::MultiProgressBar(ClipPtr clip) : UiComponent(std::move(clip)) {}

void MultiProgressBar::setValue(const std::string& subclip, double val) {
    auto part = mClip ? std::dynamic_pointer_cast<platform::display::TimelineClip>(
                            mClip->childByName(subclip))
                      : nullptr;
    if (!part) {
        Debug::Error("setting value on invalid subclip for multiProgressBar");
        return;
    }
    const auto stored = mValueList.find(subclip);
    // A part without an entry counts as 0, so a first value of 0 neither moves the clip nor adds
    // an entry.
    if (val == (stored == mValueList.end() ? 0 : stored->second)) return;
    // Frames run from 1 to the part's count: a value that rounds outside shows the
    // nearest end (and one that is not a number the first).
    const double rounded = std::floor(val * part->totalFrames() + 0.5);
    const double frame = std::isnan(rounded) ? 1 : rounded;
    part->gotoAndStop(static_cast<int>(std::clamp(frame, 1.0, double(part->totalFrames()))));
    mValueList[subclip] = val;
}

std::optional<double> MultiProgressBar::getValue(const std::string& subclip) const {
    const auto it = mValueList.find(subclip);
    if (it == mValueList.end()) return std::nullopt;
    return it->second;
}

bool MultiProgressBar::setupProgressGain(const std::string& subClipOld,
                                         const std::string& subClipNew, double val, double gain,
                                         double currentMax, double previousMax) {
    double before = val - gain;
    if (before >= 0) {
        setValue(subClipOld, currentMax == 0 ? 1 : before / currentMax);
        setValue(subClipNew, currentMax == 0 ? 1 : val / currentMax);
        return false;
    }
    // A negative start lies in the previous range. With val 30, gain 50 and previousMax 100,
    // before goes from -20 to 80: the old part shows 0.8, the new one is full, and the result is
    // true.
    before += previousMax;
    setValue(subClipOld, previousMax == 0 ? 1 : before / previousMax);
    setValue(subClipNew, 1);
    return true;
}

}  // namespace tulvane
