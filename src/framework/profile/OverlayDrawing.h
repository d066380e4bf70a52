#pragma once

#include <memory>

#include "framework/profile/OverlayBox.h"
#include "framework/profile/OverlayText.h"
#include "platform/display/PixelData.h"
#include "platform/display/TextBox.h"
#include "platform/display/VectorShape.h"

namespace tulvane {

// How the profiler's graphs reach the runtime's own display list: their text fields
// and boxes as display objects, and the scrolling of their bitmaps.
class OverlayDrawing {
public:
    // A text field that ignores the pointer, as the overlay's texts are.
    static std::shared_ptr<platform::display::TextBox> MakeText();
    // Place, box, colour and text of the field as the text says; hidden unless shown.
    static void ShowText(platform::display::TextBox& field, const OverlayText& text);
    static std::shared_ptr<platform::display::VectorShape> MakeBox(const OverlayBox& box);

    // Every row moves `columns` pixels to the left; the columns freed on the right
    // keep their old pixels, for the caller to paint.
    static void ScrollLeft(platform::display::PixelData& pixels, int columns);
    // Every column moves `rows` pixels up; the rows freed at the bottom keep theirs.
    static void ScrollUp(platform::display::PixelData& pixels, int rows);
};

}  // namespace tulvane
