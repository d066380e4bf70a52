#pragma once

#include <cstdint>

namespace tulvane {

// A filled rectangle of the profiler overlay: colour 0xRRGGBB at an opacity.
struct OverlayBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::uint32_t colour = 0x000000;
    double alpha = 1;
};

}  // namespace tulvane
