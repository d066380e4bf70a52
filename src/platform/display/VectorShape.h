#pragma once

#include "platform/display/DisplayNode.h"
#include "platform/display/VectorDrawing.h"

namespace tulvane::platform::display {

// A display object that is only a vector drawing.
class VectorShape : public DisplayNode {
public:
    // Changes through the returned drawing are drawn on the stage's next frame.
    VectorDrawing& graphics();
    const VectorDrawing& graphics() const { return drawing_; }

    std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const override;
    bool coversLocal(const DisplayPoint& p) const override { return drawing_.covers(p); }
    void drawContent(cairo_t* cr) const override { drawing_.draw(cr); }

private:
    VectorDrawing drawing_;
};

}  // namespace tulvane::platform::display
