#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane::platform {

// PNG images to and from straight (not premultiplied) RGBA rows, top row first.
class PngCodec {
public:
    // The largest edge and pixel count a decode accepts: image bytes come from the
    // network, and their header alone must not make us allocate gigabytes.
    static constexpr int MAX_EDGE = 16384;
    static constexpr std::int64_t MAX_PIXELS = std::int64_t{8192} * 8192;

    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // Whether an image of this size may be decoded.
    static bool WithinLimits(std::int64_t width, std::int64_t height);

    // Any PNG colour type and depth. False, with the reason in `error`, for bytes that
    // are not a whole PNG image or one larger than the limits.
    static bool Decode(const std::uint8_t* bytes, std::size_t size, Image& image,
                       std::string& error);
    // The PNG file of the rows; false, with the reason, for too few pixels.
    static bool Encode(int width, int height, const std::vector<std::uint8_t>& rgba,
                       std::string& out, std::string& error);
    static bool WriteFile(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba, std::string& error);
};

}  // namespace tulvane::platform
