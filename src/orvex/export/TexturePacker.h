#pragma once

#include <memory>
#include <optional>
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
//
// When told which pictures show together (the screens, busiest first: each lists the
// symbols, or the pictures by name, that one frame of it draws), the packer keeps each
// screen on one page where it can, since every page a frame draws from is one more
// texture to bind and so one more draw call. The screens go in their order: the
// pictures of a screen that no earlier screen took form its group, which goes whole
// onto the page that holds most of that screen already (by area), else onto any page
// it fits without that page outgrowing 2048 x 2048, else onto a page of its own; a
// group larger than one page is spread picture by picture, first fit. The pictures no
// screen shows come last: whole onto a page if they fit one already open, else picture
// by picture into the room left, then onto pages of their own. Each page is laid out
// by the rules above on its own pictures, then halved, across or down, as long as its
// pictures still fit in the same order.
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

    // The pictures each screen shows (indices into the sizes), busiest screen first.
    using Screens = std::vector<std::vector<std::size_t>>;
    // The names each screen draws from: symbols and pictures by name.
    using ScreenNames = std::vector<std::vector<std::string>>;

    TexturePacker() = delete;

    // Where pictures of the sizes, in this order, go. Throws std::length_error
    // (ERROR_TOO_LARGE) for a picture wider or higher than 2048 pixels.
    static Layout Arrange(const std::vector<Size>& sizes);
    // The same, keeping what each screen shows on one page where it fits (see above).
    // Within a page the pictures keep the order given.
    static Layout ArrangeTogether(const std::vector<Size>& sizes, const Screens& screens);
    // Sorts the records by area, largest first, when asked (equal areas keep their
    // order), places each (its atlas index and corner) and draws the atlases: every
    // atlas at least 1 x 1, transparent black, with each picture copied in unscaled.
    // With screens, a record belongs to each screen that names it or a document that
    // shows it, and the records go onto pages by ArrangeTogether.
    static std::vector<std::shared_ptr<platform::display::PixelData>> pack(
        std::vector<std::shared_ptr<BitmapInfo>>& records, bool sortBitmaps = true,
        const ScreenNames& screens = {});

private:
    struct Page;
    static Size SizeFor(const std::vector<Size>& sizes, std::size_t from);
    // The layout of one page holding exactly these pictures, or none when they need more.
    static std::optional<Layout> OnOnePage(const std::vector<Size>& sizes,
                                           const std::vector<std::size_t>& pictures);
};

}  // namespace tulvane::orvex
