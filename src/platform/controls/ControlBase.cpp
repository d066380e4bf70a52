/*
 * Gives a group an optional fixed box per axis and derives its bounds, coverage and touch area
 * from it. The setters store the box in the control's own coordinates and lay out again; an axis
 * without a box is measured from the children.
 */
#include "platform/controls/ControlBase.h"

namespace tulvane::platform::controls {

using gpu::GpuMatrix;
using gpu::GpuPoint;
using gpu::GpuRect;

void ControlBase::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Comes before layout(), so the layout sees what the hook has changed.
    enabledChanged();
    layout();
}

void ControlBase::setSize(double width, double height) {
    // A width of 200 at scale 2 is stored as 100. A scale of 0 gives a box of 0 instead of a
    // division by zero.
    boxWidth_ = scaleX() == 0 ? 0 : width / scaleX();
    boxHeight_ = scaleY() == 0 ? 0 : height / scaleY();
    layout();
}

void ControlBase::setWidth(double w) {
    boxWidth_ = scaleX() == 0 ? 0 : w / scaleX();
    layout();
}

void ControlBase::setHeight(double h) {
    boxHeight_ = scaleY() == 0 ? 0 : h / scaleY();
    layout();
}

GpuRect ControlBase::localBox() const {
    GpuRect box;
    // The group's version is named outright: the override below calls localBox() when an axis has
    // a box, and would recurse without end.
    if (!boxWidth_ || !boxHeight_) box = GpuGroup::boundsIn(GpuMatrix::Identity());
    if (boxWidth_) {
        box.x = 0;
        box.width = *boxWidth_;
    }
    if (boxHeight_) {
        box.y = 0;
        box.height = *boxHeight_;
    }
    return box;
}

double ControlBase::localWidth() const {
    return localBox().width;
}

double ControlBase::localHeight() const {
    return localBox().height;
}

GpuRect ControlBase::boundsIn(const GpuMatrix& toSpace) const {
    if (!boxWidth_ && !boxHeight_) return GpuGroup::boundsIn(toSpace);
    return toSpace.applyToRect(localBox());
}

bool ControlBase::covers(const GpuPoint& local) const {
    if (boxWidth_ && boxHeight_) return localBox().contains(local);
    return GpuGroup::covers(local);
}

gpu::GpuNode* ControlBase::hitTest(const GpuPoint& local) {
    if (!visible() || !touchable() || !maskAllows(local)) return nullptr;
    // Children come first; the box catches what they leave.
    if (GpuNode* hit = hitChildren(local)) return hit;
    return boxWidth_ && boxHeight_ && localBox().contains(local) ? this : nullptr;
}

}  // namespace tulvane::platform::controls
