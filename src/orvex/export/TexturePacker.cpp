/*
 * Decides where every picture goes and copies it there. pack turns records into sizes, lets
 * Arrange or, when screens are given, ArrangeTogether compute a layout, and then writes the places
 * back into the records. Arrange fills atlases in order, growing the last one before it opens
 * another; ArrangeTogether keeps a set of pages and repacks a whole page through OnOnePage
 * whenever a group joins it. Layout places run parallel to the sizes given, so the records must
 * not be reordered between sizing and copying.
 */
#include "orvex/export/TexturePacker.h"

#include <algorithm>
#include <numeric>
#include <set>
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

// Gives a first guess that Arrange may have to grow: 30 by 10 and 12 by 40 start at 32 by 64, the
// smallest powers of two that cover the widest and the highest.
TexturePacker::Size TexturePacker::SizeFor(const std::vector<Size>& sizes, std::size_t from) {
    int widest = 0, highest = 0;
    long long area = 0;
    for (std::size_t i = from; i < sizes.size(); ++i) {
        widest = std::max(widest, sizes[i].width);
        highest = std::max(highest, sizes[i].height);
        area += static_cast<long long>(sizes[i].width) * sizes[i].height;
        // Pictures with this much area start at full size, which saves repacking them at each
        // smaller size on the way up.
        if (area >= MAX_TEXELS) return Size{MAX_SIDE, MAX_SIDE};
    }
    return Size{NextPowerOfTwo(widest), NextPowerOfTwo(highest)};
}

TexturePacker::Layout TexturePacker::Arrange(const std::vector<Size>& sizes) {
    // Checked up front: a picture beyond the limit might fit no atlas, and the loop below would
    // then open new ones without end.
    for (const Size& s : sizes)
        if (s.width > MAX_SIDE || s.height > MAX_SIDE) throw std::length_error(ERROR_TOO_LARGE);
    Layout layout;
    layout.places.assign(sizes.size(), Place{-1, 0, 0});
    // There is one atlas even for no pictures, and it is then 1 by 1.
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
        // After 20 by 30 is refused, 25 by 30 is skipped without a search; a later refusal of 10
        // by 30 covers both and replaces the entry.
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
        // Only the last atlas grows, its shorter side first: 32 by 64 becomes 64 by 64, then 64 by
        // 128. Another is opened once both sides have reached the limit.
        Size& size = layout.atlases.back();
        if (size.width < MAX_SIDE || size.height < MAX_SIDE) {
            if (size.width < size.height)
                size.width *= 2;
            else
                size.height *= 2;
            // A grown atlas starts as an empty tree, so its old refusals no longer hold and its
            // pictures are placed again from the first one that could be in it.
            trees.back() = std::make_unique<PackNode>(0, 0, size.width, size.height);
            refused.back().clear();
            for (std::size_t j = firstOfLast; j < sizes.size(); ++j)
                if (layout.places[j].atlas == last) layout.places[j] = Place{-1, 0, 0};
            i = firstOfLast;
        } else {
            // Nothing before this picture can be in the new atlas, so firstOfLast marks it. The
            // new size covers this picture, so each new atlas takes at least one and the loop
            // ends.
            layout.atlases.push_back(SizeFor(sizes, i));
            trees.push_back(std::make_unique<PackNode>(0, 0, layout.atlases.back().width,
                                                       layout.atlases.back().height));
            refused.emplace_back();
            firstOfLast = i;
        }
    }
    return layout;
}

// Entry k of the layout's places belongs to entry k of pictures, whose values are indexes into the
// full list.
struct TexturePacker::Page {
    std::vector<std::size_t> pictures;  // in the order given
    Layout layout;                      // of those pictures alone: one atlas
};

std::optional<TexturePacker::Layout> TexturePacker::OnOnePage(
    const std::vector<Size>& sizes, const std::vector<std::size_t>& pictures) {
    std::vector<Size> own;
    own.reserve(pictures.size());
    for (std::size_t i : pictures) own.push_back(sizes[i]);
    Layout layout = Arrange(own);
    if (layout.atlases.size() != 1) return std::nullopt;
    // The growth doubles a square page downwards only, so wide pictures often leave half
    // a page spare: the page is halved, across or down, while they still fit in order.
    long long area = 0;
    for (const Size& s : own) area += static_cast<long long>(s.width) * s.height;
    for (bool smaller = true; smaller;) {
        smaller = false;
        const Size page = layout.atlases.front();
        // Thirteen pictures of 85 by 20 overflow 128 by 256, which holds twelve, and so grow to
        // 256 by 256; the 256 by 128 half also holds them.
        for (const Size half :
             {Size{page.width, page.height / 2}, Size{page.width / 2, page.height}}) {
            if (half.width < 1 || half.height < 1 ||
                static_cast<long long>(half.width) * half.height < area)
                continue;
            PackNode tree(0, 0, half.width, half.height);
            std::vector<Place> places;
            for (const Size& s : own) {
                const auto corner = tree.insert(s.width, s.height);
                if (!corner) break;
                places.push_back(Place{0, corner->x, corner->y});
            }
            if (places.size() != own.size()) continue;
            layout.atlases.front() = half;
            layout.places = std::move(places);
            smaller = true;
            break;
        }
    }
    return layout;
}

// Goes through the screens in the order given, then the pictures no screen shows. Once a picture
// has a page in pageOf it never changes page, though repacking can move it within that page.
TexturePacker::Layout TexturePacker::ArrangeTogether(const std::vector<Size>& sizes,
                                                     const Screens& screens) {
    for (const Size& s : sizes)
        if (s.width > MAX_SIDE || s.height > MAX_SIDE) throw std::length_error(ERROR_TOO_LARGE);
    std::vector<int> pageOf(sizes.size(), -1);
    std::vector<Page> pages;
    const auto area = [&](std::size_t i) {
        return static_cast<long long>(sizes[i].width) * sizes[i].height;
    };
    const auto settle = [&](std::size_t p, std::vector<std::size_t> all, Layout layout) {
        for (std::size_t i : all) pageOf[i] = static_cast<int>(p);
        pages[p] = Page{std::move(all), std::move(layout)};
    };
    const auto addTo = [&](std::size_t p, const std::vector<std::size_t>& group) {
        std::vector<std::size_t> all = pages[p].pictures;
        all.insert(all.end(), group.begin(), group.end());
        // Index order is restored before packing, so a list sorted by size is still packed largest
        // first. The page and pageOf change only after the whole page has been repacked with
        // success.
        std::sort(all.begin(), all.end());
        auto layout = OnOnePage(sizes, all);
        if (!layout) return false;
        settle(p, std::move(all), std::move(*layout));
        return true;
    };
    const auto open = [&](const std::vector<std::size_t>& group) {
        auto layout = OnOnePage(sizes, group);
        if (!layout) return false;
        pages.emplace_back();
        settle(pages.size() - 1, group, std::move(*layout));
        return true;
    };
    const auto place = [&](const std::vector<std::size_t>& group,
                           const std::vector<std::size_t>& screen) {
        if (group.empty()) return;
        // The pages that hold most of the screen first, the others in their order.
        std::vector<long long> held(pages.size(), 0);
        // If page 0 holds 3000 texels of this screen and page 1 holds 8000, page 1 is tried first;
        // ties keep the order in which pages were opened.
        for (std::size_t i : screen)
            if (pageOf[i] >= 0) held[static_cast<std::size_t>(pageOf[i])] += area(i);
        std::vector<std::size_t> order(pages.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t l, std::size_t r) { return held[l] > held[r]; });
        for (std::size_t p : order)
            if (addTo(p, group)) return;
        // A screen that fits no page it shares goes whole onto a page of its own; what
        // no screen shows first fills the room the screens left.
        if (!screen.empty() && open(group)) return;
        // The group fits nowhere as a whole, so it is split picture by picture. The second inner
        // loop tries the pages opened during this split, which order does not list.
        for (std::size_t i : group) {
            bool placed = false;
            for (std::size_t p : order)
                if ((placed = addTo(p, {i}))) break;
            for (std::size_t p = order.size(); !placed && p < pages.size(); ++p)
                placed = addTo(p, {i});
            if (!placed) open({i});
        }
    };
    for (const auto& screen : screens) {
        // A set removes repeats, so a picture listed twice counts once in the held area, and it
        // puts the indexes in ascending order. Indexes beyond the sizes are ignored.
        std::set<std::size_t> shown;
        for (std::size_t i : screen)
            if (i < sizes.size()) shown.insert(i);
        std::vector<std::size_t> group;
        for (std::size_t i : shown)
            if (pageOf[i] < 0) group.push_back(i);
        place(group, std::vector<std::size_t>(shown.begin(), shown.end()));
    }
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (pageOf[i] < 0) rest.push_back(i);
    place(rest, {});
    if (pages.empty()) return Arrange(sizes);
    Layout layout;
    layout.places.resize(sizes.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        layout.atlases.push_back(pages[p].layout.atlases.front());
        for (std::size_t k = 0; k < pages[p].pictures.size(); ++k) {
            const Place& at = pages[p].layout.places[k];
            layout.places[pages[p].pictures[k]] = Place{static_cast<int>(p), at.x, at.y};
        }
    }
    return layout;
}

std::vector<std::shared_ptr<PixelData>> TexturePacker::pack(
    std::vector<std::shared_ptr<BitmapInfo>>& records, bool sortBitmaps,
    const ScreenNames& screens) {
    // Sorting comes before the sizes are read, since places are matched to records by index. The
    // caller's own list is reordered; equal areas keep their order.
    if (sortBitmaps)
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& l, const auto& r) { return l->area() > r->area(); });
    std::vector<Size> sizes;
    sizes.reserve(records.size());
    for (const auto& r : records) sizes.push_back(Size{r->width(), r->height()});
    Layout layout;
    if (screens.empty()) {
        layout = Arrange(sizes);
    } else {
        Screens shown(screens.size());
        for (std::size_t s = 0; s < screens.size(); ++s) {
            const std::set<std::string> names(screens[s].begin(), screens[s].end());
            for (std::size_t i = 0; i < records.size(); ++i) {
                // A record counts as shown when its own name or the name of a document that uses
                // it is listed; a name that matches nothing has no effect.
                bool uses = names.count(records[i]->_name) > 0;
                for (const auto& [doc, index] : records[i]->_xmlList)
                    uses = uses || (doc && names.count(doc->name));
                if (uses) shown[s].push_back(i);
            }
        }
        layout = ArrangeTogether(sizes, shown);
    }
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
