// The packer on sizes alone: the growth and opening rules on small cases worked out by
// hand, the fill of full atlases on a mixed set of pictures such as layouts hold, and
// the packing by screens, which keeps what one screen shows on one page.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "orvex/export/TexturePacker.h"

using tulvane::orvex::TexturePacker;

namespace {

using Size = TexturePacker::Size;

struct Case {
    const char* what;
    std::vector<Size> sizes;
    std::vector<Size> atlases;
    std::vector<TexturePacker::Place> places;
};

TEST(TexturePacker, GrowsTheLastAtlasAndOpensNewOnesOnlyWhenFull) {
    const std::vector<Case> cases = {
        {"grows downwards, then places again",
         {{100, 50}, {30, 30}, {30, 30}},
         {{128, 128}},
         {{0, 0, 0}, {0, 0, 50}, {0, 0, 80}}},
        {"area reaches the cap",
         {{1500, 1500}, {1500, 1500}},
         {{2048, 2048}, {2048, 2048}},
         {{0, 0, 0}, {1, 0, 0}}},
        {"a full atlas, then a small one",
         {{2048, 2048}, {10, 10}},
         {{2048, 2048}, {16, 16}},
         {{0, 0, 0}, {1, 0, 0}}},
        {"nothing at all", {}, {{1, 1}}, {}},
        {"a square grows downwards first",
         {{64, 64}, {64, 64}},
         {{64, 128}},
         {{0, 0, 0}, {0, 0, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto layout = TexturePacker::Arrange(c.sizes);
        ASSERT_EQ(layout.atlases.size(), c.atlases.size());
        for (std::size_t i = 0; i < c.atlases.size(); ++i) {
            EXPECT_EQ(layout.atlases[i].width, c.atlases[i].width) << i;
            EXPECT_EQ(layout.atlases[i].height, c.atlases[i].height) << i;
        }
        ASSERT_EQ(layout.places.size(), c.places.size());
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(layout.places[i].atlas, c.places[i].atlas) << i;
            EXPECT_EQ(layout.places[i].x, c.places[i].x) << i;
            EXPECT_EQ(layout.places[i].y, c.places[i].y) << i;
        }
    }
}

TEST(TexturePacker, RefusesAPictureWiderOrHigherThanTheLargestAtlas) {
    for (const Size s : {Size{2049, 10}, Size{10, 2049}}) {
        try {
            TexturePacker::Arrange({{10, 10}, s});
            ADD_FAILURE() << "no error";
        } catch (const std::length_error& e) {
            EXPECT_EQ(std::string(e.what()), "Bitmap is too large");
        }
    }
}

// Pictures as layouts hold them: many small icons and labels, some panels, a few
// backgrounds, each with its 4-pixel margin; sorted largest first as the exporter does.
std::vector<Size> MixedPictures(int count, std::uint32_t seed) {
    std::vector<Size> sizes;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int kind = static_cast<int>(seed >> 24) % 10;
        seed = seed * 1664525u + 1013904223u;
        const int a = static_cast<int>(seed >> 16) % 1000;
        seed = seed * 1664525u + 1013904223u;
        const int b = static_cast<int>(seed >> 16) % 1000;
        int w, h;
        if (kind < 6) {
            w = 16 + a % 112, h = 16 + b % 112;  // icons and labels
        } else if (kind < 9) {
            w = 128 + a % 256, h = 64 + b % 192;  // panels
        } else {
            w = 384 + a % 384, h = 256 + b % 384;  // backgrounds
        }
        sizes.push_back(Size{w + 4, h + 4});
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const Size& l, const Size& r) {
        return static_cast<long long>(l.width) * l.height >
               static_cast<long long>(r.width) * r.height;
    });
    return sizes;
}

TEST(TexturePacker, FillsEveryFullAtlasToFourFifthsAndUsesTheFewestAtlases) {
    for (std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        const auto sizes = MixedPictures(200, seed);
        const auto layout = TexturePacker::Arrange(sizes);
        std::vector<long long> used(layout.atlases.size(), 0);
        long long total = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const long long area = static_cast<long long>(sizes[i].width) * sizes[i].height;
            used[static_cast<std::size_t>(layout.places[i].atlas)] += area;
            total += area;
        }
        const long long fewest =
            (total + TexturePacker::MAX_TEXELS - 1) / TexturePacker::MAX_TEXELS;
        EXPECT_EQ(static_cast<long long>(layout.atlases.size()), fewest);
        for (std::size_t a = 0; a + 1 < layout.atlases.size(); ++a) {
            EXPECT_EQ(layout.atlases[a].width, 2048);
            EXPECT_EQ(layout.atlases[a].height, 2048);
            EXPECT_GE(double(used[a]) / TexturePacker::MAX_TEXELS, 0.8) << "atlas " << a;
        }
    }
}

// No two pictures of one atlas overlap and each lies inside its atlas.
void ExpectApart(const std::vector<Size>& sizes, const TexturePacker::Layout& layout) {
    ASSERT_EQ(layout.places.size(), sizes.size());
    for (const Size& a : layout.atlases) {
        EXPECT_LE(a.width, TexturePacker::MAX_SIDE);
        EXPECT_LE(a.height, TexturePacker::MAX_SIDE);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto& p = layout.places[i];
        const auto& atlas = layout.atlases[static_cast<std::size_t>(p.atlas)];
        ASSERT_LE(p.x + sizes[i].width, atlas.width);
        ASSERT_LE(p.y + sizes[i].height, atlas.height);
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            const auto& q = layout.places[j];
            if (q.atlas != p.atlas) continue;
            const bool apart = p.x + sizes[i].width <= q.x || q.x + sizes[j].width <= p.x ||
                               p.y + sizes[i].height <= q.y || q.y + sizes[j].height <= p.y;
            ASSERT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST(TexturePacker, PlacesNeverOverlap) {
    const auto sizes = MixedPictures(400, 3);
    ExpectApart(sizes, TexturePacker::Arrange(sizes));
    // By screens: three screens of overlapping picture sets, the rest shown by none.
    TexturePacker::Screens screens(3);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (i % 5 < 3) screens[i % 5].push_back(i);
    for (std::size_t i = 0; i < sizes.size(); i += 7) screens[2].push_back(i);
    ExpectApart(sizes, TexturePacker::ArrangeTogether(sizes, screens));
}

struct TogetherCase {
    const char* what;
    std::vector<Size> sizes;
    TexturePacker::Screens screens;
    std::size_t pages;
    // Sets of pictures that must share a page.
    std::vector<std::vector<std::size_t>> together;
};

TEST(TexturePacker, KeepsWhatAScreenShowsOnOnePage) {
    const std::vector<TogetherCase> cases = {
        // Plain packing puts 0 and 2 on one page and 1 on another.
        {"a screen's pictures share a page, the others fill the room left",
         {{1500, 1500}, {1000, 1000}, {1000, 1000}, {500, 500}},
         {{1, 3}},
         2,
         {{1, 3}}},
        {"a later screen joins the page that holds most of it",
         {{1500, 1500}, {1000, 1000}, {900, 900}, {500, 500}, {100, 100}},
         {{1, 3}, {0}, {1, 3, 4}},
         2,
         {{1, 3, 4}}},
        {"a screen larger than a page spreads over pages",
         {{1500, 1500}, {1500, 1500}, {10, 10}},
         {{0, 1, 2}},
         2,
         {}},
        {"no screens: the plain packing's pages",
         {{100, 50}, {30, 30}, {30, 30}},
         {},
         1,
         {{0, 1, 2}}},
        {"nothing at all", {}, {{}}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto layout = TexturePacker::ArrangeTogether(c.sizes, c.screens);
        EXPECT_EQ(layout.atlases.size(), c.pages);
        ExpectApart(c.sizes, layout);
        for (const auto& set : c.together)
            for (std::size_t i : set)
                EXPECT_EQ(layout.places[i].atlas, layout.places[set.front()].atlas) << i;
    }
    // Wide panels that the growth (a square page grows downwards) would take to 2048 x
    // 2048 fit the wide half of it.
    const auto wide = TexturePacker::ArrangeTogether(
        {{560, 784}, {600, 664}, {580, 224}, {608, 158}, {608, 158}, {608, 158}},
        {{0, 1, 2, 3, 4, 5}});
    ASSERT_EQ(wide.atlases.size(), 1u);
    EXPECT_EQ(wide.atlases[0].width, 2048);
    EXPECT_EQ(wide.atlases[0].height, 1024);
    EXPECT_EQ(TexturePacker::Arrange(
                  {{560, 784}, {600, 664}, {580, 224}, {608, 158}, {608, 158}, {608, 158}})
                  .atlases[0]
                  .height,
              2048);
    // A page holds only what it needs: one small screen alone gets a small page.
    const auto layout =
        TexturePacker::ArrangeTogether({{2048, 2048}, {60, 60}, {60, 60}}, {{1, 2}});
    ASSERT_EQ(layout.atlases.size(), 2u);
    EXPECT_EQ(layout.atlases[0].width, 64);
    EXPECT_EQ(layout.atlases[0].height, 128);
}

}  // namespace
