/*
 * Answers bounds and drawing from the up state, and pointer hits from the hit state.
 */
#include "platform/display/SimpleButton.h"

#include "platform/display/DisplayRenderer.h"

namespace tulvane::platform::display {

void SimpleButton::setUpState(State s) {
    up_ = std::move(s);
    invalidate();
}

std::optional<DisplayRect> SimpleButton::boundsIn(const DisplayMatrix& toSpace) const {
    if (!up_) return std::nullopt;
    return up_->boundsIn(toSpace * up_->matrix());
}

// With no hit state the up state takes the pointer; with neither, nothing is hit.
bool SimpleButton::coversLocal(const DisplayPoint& p) const {
    // The states stand apart from any tree: the button's coordinates are their parent's.
    const State& area = hit_ ? hit_ : up_;
    return area && area->hitTestPoint(p, true);
}

void SimpleButton::drawContent(cairo_t* cr) const {
    if (!up_) return;
    cairo_matrix_t m;
    // `DrawNode` gets its transform as an argument, so cairo's current one is read back for it.
    cairo_get_matrix(cr, &m);
    DisplayRenderer::DrawNode(cr, *up_, DisplayMatrix{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

}  // namespace tulvane::platform::display
