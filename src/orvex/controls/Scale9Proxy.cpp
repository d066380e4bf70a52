/*
 * Keeps one nine-slice as the lowest child and turns scale and size set on the proxy into the
 * nine-slice's own box.
 */
#include "orvex/controls/Scale9Proxy.h"

namespace tulvane::orvex {

void Scale9Proxy::setScaleObject(std::shared_ptr<platform::gpu::GpuNineSlice> nineSlice) {
    // A nine-slice that has since moved to another parent is left there.
    if (scaleObject_ && scaleObject_->parent() == this) removeChild(scaleObject_.get());
    scaleObject_ = std::move(nineSlice);
    if (scaleObject_) addChildAt(scaleObject_, 0);
}

void Scale9Proxy::refreshScaleFromMatrix() {
    const double sx = scaleX(), sy = scaleY();
    if (scaleObject_) {
        // With a scale of 2, x 5 and width 100 become 10 and 200; resetting the scale below then
        // leaves the outer box where it was.
        scaleObject_->setPosition(scaleObject_->x() * sx, scaleObject_->y() * sy);
        scaleObject_->setSize(scaleObject_->boxWidth() * sx, scaleObject_->boxHeight() * sy);
    }
    setScaleX(1);
    setScaleY(1);
}

// The size given is in the parent's coordinates, through the proxy's own scale.
void Scale9Proxy::setWidth(double w) {
    if (scaleObject_) scaleObject_->setWidth(scaleX() == 0 ? 0 : w / scaleX());
}

void Scale9Proxy::setHeight(double h) {
    if (scaleObject_) scaleObject_->setHeight(scaleY() == 0 ? 0 : h / scaleY());
}

}  // namespace tulvane::orvex
