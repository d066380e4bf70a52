#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/PixelData.h"

namespace tulvane::orvex {

class BitmapInfo;

// Places captured pictures into atlases whose sides are powers of two up to 2048
// pixels: the pictures go largest first (when sorting) into binary split trees, first
// fit from the first atlas; the last atlas doubles its shorter side (downwards when
// square) while it is below 2048 x 2048, and a new atlas opens only when the last one
// is that large. Pictures are never rotated and lie edge to edge: the margin inside
// every captured picture keeps regions apart.
class TexturePacker {
public:
    static constexpr long long MAX_TEXELS = 4194304;
    static constexpr int MAX_SIDE = 2048;
    static const std::string ERROR_TOO_LARGE;

    struct Size {
        int width = 0, height = 0;
    };
    struct Place {
        int atlas = 0, x = 0, y = 0;
    };
    struct Layout {
        std::vector<Size> atlases;
        std::vector<Place> places;  // by picture, in the order given
    };

    TexturePacker() = delete;

    // Where pictures of the sizes, in this order, go. Throws std::length_error
    // (ERROR_TOO_LARGE) for a picture wider or higher than 2048 pixels.
    static Layout Arrange(const std::vector<Size>& sizes);
    // Sorts the records by area, largest first, when asked (equal areas keep their
    // order), places each (its atlas index and corner) and draws the atlases: every
    // atlas at least 1 x 1, transparent black, with each picture copied in unscaled.
    static std::vector<std::shared_ptr<platform::display::PixelData>> pack(
        std::vector<std::shared_ptr<BitmapInfo>>& records, bool sortBitmaps = true);

private:
    static Size SizeFor(const std::vector<Size>& sizes, std::size_t from);
};

}  // namespace tulvane::orvex
