#pragma once

#include <optional>

#include "platform/gpu/GpuGroup.h"

namespace tulvane::platform::controls {

// The base of every control of the kit: a group that can be switched off and can
// have a box of its own.
//
// Size: without a box a control is as large as its children; width or height set on
// it gives it a box on that axis (the value divided by its scale, so that the shown
// size is the one set), which its layout then fills. A control with a box on both
// axes takes touches anywhere in it, also where no child is.
//
// Layout: controls lay themselves out at once whenever something that changes their
// look is set; `validate` lays out again, which a control that was built piece by
// piece gets once it is complete.
class ControlBase : public gpu::GpuGroup {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    const std::optional<double>& boxWidth() const { return boxWidth_; }
    const std::optional<double>& boxHeight() const { return boxHeight_; }
    // Both at once, one layout.
    void setSize(double width, double height);
    void setWidth(double w) override;
    void setHeight(double h) override;
    // The box on the axes that have one, else what the children cover (in the
    // control's own coordinates).
    double localWidth() const;
    double localHeight() const;

    void validate() { layout(); }

    gpu::GpuRect boundsIn(const gpu::GpuMatrix& toSpace) const override;
    bool covers(const gpu::GpuPoint& local) const override;
    gpu::GpuNode* hitTest(const gpu::GpuPoint& local) override;

protected:
    // Places and sizes the parts. Called after every change that needs it.
    virtual void layout() {}
    virtual void enabledChanged() {}
    // The box rectangle in own coordinates (children's bounds on an axis without one).
    gpu::GpuRect localBox() const;

private:
    bool enabled_ = true;
    std::optional<double> boxWidth_, boxHeight_;
};

}  // namespace tulvane::platform::controls
