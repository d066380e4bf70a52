#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GpuBitmap.h"
#include "platform/runtime/PngCodec.h"

namespace tulvane::platform::gpu {

// PNG images to bitmaps and back.
class GpuPng {
public:
    // The largest image a decode accepts (see PngCodec).
    static constexpr int MAX_EDGE = PngCodec::MAX_EDGE;
    static constexpr std::int64_t MAX_PIXELS = PngCodec::MAX_PIXELS;

    // Any PNG colour type and depth; an empty bitmap, with the reason in `error`, for
    // bytes that are not a whole PNG image or one larger than the limits.
    static GpuBitmap Decode(const std::vector<std::uint8_t>& bytes, std::string& error);
    static GpuBitmap Decode(const std::uint8_t* bytes, std::size_t size, std::string& error);
    // Writes the bitmap (straight alpha in the file).
    static bool Write(const std::string& path, const GpuBitmap& bitmap, std::string& error);
};

}  // namespace tulvane::platform::gpu
