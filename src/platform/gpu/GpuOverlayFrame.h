#pragma once

#include <cstdint>

namespace tulvane::platform::gpu {

// Pixels laid over the whole surface after the stage is drawn: the native stage's
// own display list, which lies above everything the GPU stage shows. Rows top first,
// each pixel premultiplied and in memory order blue, green, red, alpha.
struct GpuOverlayFrame {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes a row
    const std::uint8_t* pixels = nullptr;
    // Changes whenever the pixels do: the same version is not uploaded again.
    std::uint64_t version = 0;
};

}  // namespace tulvane::platform::gpu
