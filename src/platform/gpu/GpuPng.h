#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GpuBitmap.h"

namespace tulvane::platform::gpu {

// PNG images to bitmaps and back.
class GpuPng {
  public:
    // The largest edge and pixel count a decode accepts: image bytes come from the
    // network, and their header alone must not make us allocate gigabytes.
    static constexpr int MAX_EDGE = 16384;
    static constexpr std::int64_t MAX_PIXELS = std::int64_t{8192} * 8192;

    // Any PNG colour type and depth; an empty bitmap, with the reason in `error`, for
    // bytes that are not a whole PNG image or one larger than the limits.
    static GpuBitmap Decode(const std::vector<std::uint8_t>& bytes, std::string& error);
    static GpuBitmap Decode(const std::uint8_t* bytes, std::size_t size, std::string& error);
    // Writes the bitmap (straight alpha in the file).
    static bool Write(const std::string& path, const GpuBitmap& bitmap, std::string& error);
};

}  // namespace tulvane::platform::gpu
