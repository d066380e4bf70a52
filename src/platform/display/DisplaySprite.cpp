/*
 * Joins a sprite's own drawing with its children for bounds, and asks for a redraw whenever the
 * drawing is handed out for changing.
 */
#include "platform/display/DisplaySprite.h"

namespace tulvane::platform::display {

VectorDrawing& DisplaySprite::graphics() {
    invalidate();
    return drawing_;
}

std::optional<DisplayRect> DisplaySprite::boundsIn(const DisplayMatrix& toSpace) const {
    std::optional<DisplayRect> all = DisplayGroup::boundsIn(toSpace);
    if (const auto own = drawing_.bounds()) {
        const DisplayRect r = toSpace.applyToRect(*own);
        // With no bounds from the children the drawing's stand alone; with neither the result is
        // none.
        all = all ? all->united(r) : r;
    }
    return all;
}

}  // namespace tulvane::platform::display
