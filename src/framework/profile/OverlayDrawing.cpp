/*
 * Turns the overlay's plain text and box records into display objects and shifts graph bitmaps in
 * place. The scroll methods write straight to the cairo pixels, so each flushes the surface
 * before, marks it dirty after and then reports the change to the `PixelData`.
 */
#include "framework/profile/OverlayDrawing.h"

#include <cstring>

namespace tulvane {

using platform::display::PixelData;
using platform::display::TextBox;
using platform::display::VectorShape;

std::shared_ptr<TextBox> OverlayDrawing::MakeText() {
    auto field = std::make_shared<TextBox>();
    field->setMouseEnabled(false);
    field->setSelectable(false);
    field->setVisible(false);
    return field;
}

void OverlayDrawing::ShowText(TextBox& field, const OverlayText& text) {
    field.setVisible(text.shown);
    if (!text.shown) return;
    field.setPosition(text.x, text.y);
    // Both sizes must be positive for a fixed box; if either is 0, the field sizes to its text.
    if (text.width > 0 && text.height > 0) {
        field.setAutoSize("none");
        field.setMultiline(true);
        field.setWidth(text.width);
        field.setHeight(text.height);
    } else {
        field.setAutoSize("left");
    }
    // Colour and text are set only when they differ, so repeated calls with the same record skip
    // both setters.
    if (!field.textColor() || *field.textColor() != text.colour) field.setTextColor(text.colour);
    if (field.text() != text.text) field.setText(text.text);
}

std::shared_ptr<VectorShape> OverlayDrawing::MakeBox(const OverlayBox& box) {
    auto shape = std::make_shared<VectorShape>();
    shape->graphics().beginFill(box.colour, box.alpha);
    shape->graphics().drawRect(box.x, box.y, box.width, box.height);
    shape->graphics().endFill();
    return shape;
}

// A shift of nothing, or of the full width or more, leaves the bitmap as it is.
void OverlayDrawing::ScrollLeft(PixelData& pixels, int columns) {
    const int w = pixels.width(), h = pixels.height();
    if (columns <= 0 || columns >= w || h == 0) return;
    cairo_surface_t* surface = pixels.surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Four bytes a pixel: at width 100 and 1 column, 99 pixels or 396 bytes move in each row.
    const std::size_t kept = static_cast<std::size_t>(w - columns) * 4;
    for (int y = 0; y < h; ++y) {
        unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        // Source and destination overlap, which `memmove` allows and `memcpy` does not.
        std::memmove(row, row + static_cast<std::ptrdiff_t>(columns) * 4, kept);
    }
    cairo_surface_mark_dirty(surface);
    pixels.changed();
}

void OverlayDrawing::ScrollUp(PixelData& pixels, int rows) {
    const int w = pixels.width(), h = pixels.height();
    if (rows <= 0 || rows >= h || w == 0) return;
    cairo_surface_t* surface = pixels.surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows lie one after another, so a single move does for all: with 50 rows and a shift of 2,
    // the 48 rows from row 2 on move to the start.
    std::memmove(data, data + static_cast<std::ptrdiff_t>(rows) * stride,
                 static_cast<std::size_t>(h - rows) * static_cast<std::size_t>(stride));
    cairo_surface_mark_dirty(surface);
    pixels.changed();
}

}  // namespace tulvane
