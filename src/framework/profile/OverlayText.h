#pragma once

#include <cstdint>
#include <string>

namespace tulvane {

// A text field of the profiler overlay: where it sits, its box (0 sizes to its text),
// its colour (0xRRGGBB) and whether its owner has placed it on screen.
struct OverlayText {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::uint32_t colour = 0x000000;
    std::string text;
    bool shown = false;
};

}  // namespace tulvane
