/*
 * Checks how a nine-slice cuts its texture into parts for a given size, and which share of the
 * texture each part shows. A slice is made from a texture and a grid, given a size, and then asked
 * for its quad list, whose quads hold the places and whose looks hold the texture coordinates.
 * Parts run row by row from the top left, and bands without width or height add no quad, so the
 * index of a part depends on the size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuTexture.h"

namespace {

using tulvane::platform::gpu::GpuBitmap;
using tulvane::platform::gpu::GpuNineSlice;
using tulvane::platform::gpu::GpuQuadList;
using tulvane::platform::gpu::GpuRect;
using tulvane::platform::gpu::GpuTexture;

struct PartsCase {
    const char* what;
    GpuRect grid;  // on a 6x6 texture
    double width, height;
    // Expected: how many parts, and where the first and the last lie.
    std::size_t parts;
    GpuRect first, last;
};

class NineSliceParts : public testing::TestWithParam<PartsCase> {};

TEST_P(NineSliceParts, LeaveOutBandsOfNoSize) {
    // Places are compared exactly, which works because the sizes in the table give whole numbers.
    const auto& c = GetParam();
    GpuNineSlice slice(GpuTexture::FromBitmap(GpuBitmap(6, 6)), c.grid);
    slice.setSize(c.width, c.height);
    const GpuQuadList& quads = *slice.quadsAsDrawn();
    ASSERT_EQ(quads.quads().size(), c.parts) << c.what;
    // With no parts there is no front or back to look at.
    if (c.parts == 0) return;
    const auto lies = [](const GpuQuadList::Quad& q, const GpuRect& r) {
        return q.left == r.x && q.top == r.y && q.right == r.right() && q.bottom == r.bottom();
    };
    EXPECT_TRUE(lies(quads.quads().front(), c.first)) << c.what;
    EXPECT_TRUE(lies(quads.quads().back(), c.last)) << c.what;
}

// The grid {2, 2, 2, 2} leaves borders of 2 on every side of the 6x6 texture. At 20x10 the last
// corner starts at (20 - 2, 10 - 2) = (18, 8). At height 4 the borders use up everything, so the
// middle row goes and 3 * 2 = 6 parts stay. At 2x2 the borders no longer fit and shrink to 1 each,
// leaving four corners.
INSTANTIATE_TEST_SUITE_P(
    Cases, NineSliceParts,
    testing::Values(
        PartsCase{"stretched", {2, 2, 2, 2}, 20, 10, 9, {0, 0, 2, 2}, {18, 8, 2, 2}},
        PartsCase{"no corners across", {0, 2, 6, 2}, 20, 10, 3, {0, 0, 20, 2}, {0, 8, 20, 2}},
        PartsCase{"as tall as its corners", {2, 2, 2, 2}, 20, 4, 6, {0, 0, 2, 2}, {18, 2, 2, 2}},
        PartsCase{"smaller than its corners", {2, 2, 2, 2}, 2, 2, 4, {0, 0, 1, 1}, {1, 1, 1, 1}},
        PartsCase{"no width", {2, 2, 2, 2}, 0, 10, 0, {}, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each part takes its own share of the texture; a region stored turned a quarter
// anticlockwise shows the view's (s, t) at (t, 1 - s) of what is stored.
TEST(NineSlice, PartsTakeTheirShareOfAnUprightOrTurnedRegion) {
    for (const bool rotated : {false, true}) {
        auto atlas = GpuTexture::FromBitmap(GpuBitmap(16, 16));
        // The region is square, so the grid fits it turned or not; the expected coordinates alone
        // change.
        GpuNineSlice slice(GpuTexture::Region(atlas, GpuRect{5, 3, 6, 6}, rotated),
                           GpuRect{2, 2, 2, 2});
        slice.setSize(20, 10);
        const GpuQuadList& quads = *slice.quadsAsDrawn();
        ASSERT_EQ(quads.quads().size(), 9u);
        // The centre part: the view's thirds 1/3..2/3 both ways.
        const GpuQuadList::Look& centre = quads.looks()[4];
        const float third = 1.0f / 3, twoThirds = 2.0f / 3;
        // Corners go top left, top right, bottom left, bottom right. Turned, the centre's first
        // corner (1/3, 1/3) is read at (1/3, 2/3).
        const float s[4] = {third, twoThirds, third, twoThirds};
        const float t[4] = {third, third, twoThirds, twoThirds};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(centre.u[k], rotated ? t[k] : s[k]) << rotated << " corner " << k;
            EXPECT_FLOAT_EQ(centre.v[k], rotated ? 1 - s[k] : t[k]) << rotated << " corner " << k;
        }
        // The top right corner part: across 2/3..1, down 0..1/3.
        const GpuQuadList::Look& corner = quads.looks()[2];
        const float across[4] = {twoThirds, 1, twoThirds, 1};
        const float down[4] = {0, 0, third, third};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(corner.u[k], rotated ? down[k] : across[k]) << rotated << " " << k;
            EXPECT_FLOAT_EQ(corner.v[k], rotated ? 1 - across[k] : down[k]) << rotated << " " << k;
        }
        // Coordinates stay relative to the region, whose own place in the 16x16 atlas is kept
        // apart, as fractions of the atlas.
        EXPECT_FLOAT_EQ(corner.region[0], 5.0f / 16);
        EXPECT_FLOAT_EQ(corner.region[1], 3.0f / 16);
    }
}

}  // namespace
