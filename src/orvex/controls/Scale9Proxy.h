#pragma once

#include <memory>

#include "platform/controls/ControlBase.h"
#include "platform/gpu/GpuNineSlice.h"

namespace tulvane::orvex {

// The nine-slice of clip data: a control that shows its scale object, a nine-slice
// image cut from the authored image. The authored matrix may scale the proxy, which
// then stretches the whole image corners and all, until `refreshScaleFromMatrix` takes
// that scale into the nine-slice's size (so that only its middle stretches) and sets
// the proxy's own scale back to 1. A width or height set on the proxy goes to the
// nine-slice, so that the proxy shows that size with its corners whole.
class Scale9Proxy : public platform::controls::ControlBase {
public:
    const std::shared_ptr<platform::gpu::GpuNineSlice>& scaleObject() const { return scaleObject_; }
    void setScaleObject(std::shared_ptr<platform::gpu::GpuNineSlice> nineSlice);
    void refreshScaleFromMatrix();

    void setWidth(double w) override;
    void setHeight(double h) override;

private:
    std::shared_ptr<platform::gpu::GpuNineSlice> scaleObject_;
};

}  // namespace tulvane::orvex
