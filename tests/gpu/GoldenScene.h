#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuRoot.h"

// One frame that shows every kind of drawing once: atlas pictures turned, skewed and
// at half alpha, a region stored rotated, a repeat-tiled picture (64x64 into
// 200x100), bitmap-font text left, centred and right, a quad, a nine-slice and a
// masked group. Its textures are generated here, and `Reference` paints the same
// frame pixel by pixel from the same pattern functions and its own geometry, without
// the display list.
class GoldenScene {
public:
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 300;

    // Fills the root (and registers the scene's font).
    static void Build(tulvane::platform::gpu::GpuRoot& root);
    // Straight RGBA rows, opaque.
    static std::vector<std::uint8_t> Reference();
    // How many pixels differ by more than `tolerance` in any channel; the first few
    // are described in `report`.
    static int Mismatches(const std::vector<std::uint8_t>& actual,
                          const std::vector<std::uint8_t>& expected, int tolerance,
                          std::string& report);
};
