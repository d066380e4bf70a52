/*
 * Paints a shared `PixelData` at the origin of its own coordinates. The setters call `invalidate`,
 * but an edit to the shared pixels does not reach the view, so `drawContent` records the version
 * it painted for comparison.
 */
#include "platform/display/PixelView.h"

namespace tulvane::platform::display {

PixelView::PixelView(std::shared_ptr<PixelData> data, bool smoothing)
    : data_(std::move(data)), smoothing_(smoothing) {}

void PixelView::setData(std::shared_ptr<PixelData> data) {
    data_ = std::move(data);
    invalidate();
}

void PixelView::setSmoothing(bool on) {
    smoothing_ = on;
    invalidate();
}

std::optional<DisplayRect> PixelView::boundsIn(const DisplayMatrix& toSpace) const {
    if (!data_ || data_->disposed()) return std::nullopt;
    return toSpace.applyToRect(DisplayRect{0, 0, static_cast<double>(data_->width()),
                                           static_cast<double>(data_->height())});
}

bool PixelView::coversLocal(const DisplayPoint& p) const {
    // Disposed pixels report size 0, so no point passes.
    return data_ && p.x >= 0 && p.y >= 0 && p.x < data_->width() && p.y < data_->height();
}

void PixelView::drawContent(cairo_t* cr) const {
    if (!data_ || data_->disposed()) return;
    drawnVersion_ = data_->version();
    cairo_set_source_surface(cr, data_->surface(), 0, 0);
    // The filter belongs to the pattern made by the call above, so it must be set after it.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

}  // namespace tulvane::platform::display
