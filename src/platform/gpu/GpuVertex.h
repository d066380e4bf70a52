#pragma once

#include <cstdint>

namespace tulvane::platform::gpu {

// One corner of a quad as the quad shader reads it, in two streams: where it lies,
// written again whenever the quad moves, and how it looks, which stays while the
// quad's texture, region and colour do.
struct GpuVertex {
    // Modes: colour only; texture clamped to its region; texture repeated in it.
    static constexpr float MODE_COLOR = 0;
    static constexpr float MODE_CLAMP = 1;
    static constexpr float MODE_REPEAT = 2;

    struct Position {
        float x, y;  // clip space
    };
    struct Look {
        float u, v;               // across the region: 0..1 once, beyond that repeated or clamped
        float rx, ry, rw, rh;     // the region in the texture, 0..1 of its size
        std::uint8_t r, g, b, a;  // premultiplied colour
        float mode;
    };
};

static_assert(sizeof(GpuVertex::Position) == 8, "the quad shader's position stream");
static_assert(sizeof(GpuVertex::Look) == 32, "the quad shader's look stream");

}  // namespace tulvane::platform::gpu
