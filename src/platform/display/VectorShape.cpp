/*
 * Marks the shape changed whenever its drawing is lent for editing, and maps the drawing's bounds,
 * if any, into another space.
 */
#include "platform/display/VectorShape.h"

namespace tulvane::platform::display {

VectorDrawing& VectorShape::graphics() {
    invalidate();
    return drawing_;
}

std::optional<DisplayRect> VectorShape::boundsIn(const DisplayMatrix& toSpace) const {
    const auto own = drawing_.bounds();
    if (!own) return std::nullopt;
    return toSpace.applyToRect(*own);
}

}  // namespace tulvane::platform::display
