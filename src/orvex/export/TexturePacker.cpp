#include "orvex/export/TexturePacker.h"

#include <algorithm>
#include <stdexcept>

#include "orvex/export/BitmapInfo.h"
#include "orvex/export/PackNode.h"

namespace tulvane::orvex {

using platform::display::DisplayPoint;
using platform::display::DisplayRect;
using platform::display::PixelData;

const std::string TexturePacker::ERROR_TOO_LARGE = "Bitmap is too large";

namespace {

int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value) p *= 2;
    return p;
}

}  // namespace

TexturePacker::Size TexturePacker::SizeFor(const std::vector<Size>& sizes, std::size_t from) {
    int widest = 0, highest = 0;
    long long area = 0;
    for (std::size_t i = from; i < sizes.size(); ++i) {
        widest = std::max(widest, sizes[i].width);
        highest = std::max(highest, sizes[i].height);
        area += static_cast<long long>(sizes[i].width) * sizes[i].height;
        if (area >= MAX_TEXELS) return Size{MAX_SIDE, MAX_SIDE};
    }
    return Size{NextPowerOfTwo(widest), NextPowerOfTwo(highest)};
}

TexturePacker::Layout TexturePacker::Arrange(const std::vector<Size>& sizes) {
    for (const Size& s : sizes)
        if (s.width > MAX_SIDE || s.height > MAX_SIDE) throw std::length_error(ERROR_TOO_LARGE);
    Layout layout;
    layout.places.assign(sizes.size(), Place{-1, 0, 0});
    layout.atlases.push_back(SizeFor(sizes, 0));
    std::vector<std::unique_ptr<PackNode>> trees;
    trees.push_back(
        std::make_unique<PackNode>(0, 0, layout.atlases[0].width, layout.atlases[0].height));
    // The smallest sizes each atlas has refused, none of them within another: atlases only
    // fill up, so a picture at least as wide and as high as one of them is refused too,
    // without a search of the atlas.
    std::vector<std::vector<Size>> refused(1);
    auto knownToRefuse = [&](int a, const Size& s) {
        for (const Size& r : refused[static_cast<std::size_t>(a)])
            if (r.width <= s.width && r.height <= s.height) return true;
        return false;
    };
    auto noteRefusal = [&](int a, const Size& s) {
        auto& list = refused[static_cast<std::size_t>(a)];
        std::erase_if(list,
                      [&](const Size& r) { return r.width >= s.width && r.height >= s.height; });
        list.push_back(s);
    };
    std::size_t firstOfLast = 0;
    std::size_t i = 0;
    while (i < sizes.size()) {
        const int last = static_cast<int>(trees.size()) - 1;
        Place& place = layout.places[i];
        // Placing again after the last atlas grew: what went into an earlier atlas
        // keeps its place there.
        if (place.atlas >= 0 && place.atlas < last) {
            ++i;
            continue;
        }
        bool placed = false;
        for (int a = 0; a <= last && !placed; ++a) {
            if (knownToRefuse(a, sizes[i])) continue;
            if (auto corner =
                    trees[static_cast<std::size_t>(a)]->insert(sizes[i].width, sizes[i].height)) {
                place = Place{a, corner->x, corner->y};
                placed = true;
            } else {
                noteRefusal(a, sizes[i]);
            }
        }
        if (placed) {
            ++i;
            continue;
        }
        Size& size = layout.atlases.back();
        if (size.width < MAX_SIDE || size.height < MAX_SIDE) {
            if (size.width < size.height)
                size.width *= 2;
            else
                size.height *= 2;
            trees.back() = std::make_unique<PackNode>(0, 0, size.width, size.height);
            refused.back().clear();
            for (std::size_t j = firstOfLast; j < sizes.size(); ++j)
                if (layout.places[j].atlas == last) layout.places[j] = Place{-1, 0, 0};
            i = firstOfLast;
        } else {
            layout.atlases.push_back(SizeFor(sizes, i));
            trees.push_back(std::make_unique<PackNode>(0, 0, layout.atlases.back().width,
                                                       layout.atlases.back().height));
            refused.emplace_back();
            firstOfLast = i;
        }
    }
    return layout;
}

std::vector<std::shared_ptr<PixelData>> TexturePacker::pack(
    std::vector<std::shared_ptr<BitmapInfo>>& records, bool sortBitmaps) {
    if (sortBitmaps)
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& l, const auto& r) { return l->area() > r->area(); });
    std::vector<Size> sizes;
    sizes.reserve(records.size());
    for (const auto& r : records) sizes.push_back(Size{r->width(), r->height()});
    const Layout layout = Arrange(sizes);
    std::vector<std::shared_ptr<PixelData>> atlases;
    for (const Size& s : layout.atlases)
        atlases.push_back(
            std::make_shared<PixelData>(std::max(1, s.width), std::max(1, s.height), true, 0));
    for (std::size_t i = 0; i < records.size(); ++i) {
        BitmapInfo& r = *records[i];
        const Place& p = layout.places[i];
        r._atlasIndex = p.atlas;
        r._atlasX = p.x;
        r._atlasY = p.y;
        atlases[static_cast<std::size_t>(p.atlas)]->copyPixels(
            *r._bitmapData, DisplayRect{0, 0, double(r.width()), double(r.height())},
            DisplayPoint{double(p.x), double(p.y)});
    }
    return atlases;
}

}  // namespace tulvane::orvex
