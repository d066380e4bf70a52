/*
 * Checks the list of quads that drawing is fed from: places, looks, sources and extent must stay
 * right however the list's store grows. Quads go in one at a time through add, or in bulk through
 * a Fill that is given its room beforehand and closed with end. Stores may be taken over from
 * lists that are gone or lie within the owning object, so the tests mark quads by place and look
 * for strays after each change of store. Looks, sources and the extent are checked beside the
 * places.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/gpu/GpuVertex.h"

namespace {

using tulvane::platform::gpu::GpuBitmap;
using tulvane::platform::gpu::GpuPoint;
using tulvane::platform::gpu::GpuQuadList;
using tulvane::platform::gpu::GpuRect;
using tulvane::platform::gpu::GpuTexture;
using tulvane::platform::gpu::GpuTextureSource;
using tulvane::platform::gpu::GpuVertex;

// Quad i of a list marked `mark`: where it lies tells them apart.
GpuRect Place(int mark, int i) {
    // The top is i itself, so quads stay distinct even where the lefts meet: (1, 1000) and (2, 0)
    // both start at 2000 but differ in height.
    return GpuRect{double(mark * 1000 + i), double(i), 1, 2};
}

void Fill(GpuQuadList& list, int mark, int count) {
    // The restart drops what the list held, so the count afterwards is exactly the count added.
    list.restart(1, 0xFFFFFF, true);
    for (int i = 0; i < count; ++i) list.add(Place(mark, i));
}

// Whether the list holds quads 0..count-1 of `mark`, in order.
testing::AssertionResult Holds(const GpuQuadList& list, int mark, int count) {
    // The size is checked first, which keeps the indexing below within the list.
    if (list.quads().size() != static_cast<std::size_t>(count))
        return testing::AssertionFailure() << list.quads().size() << " quads";
    for (int i = 0; i < count; ++i) {
        const GpuRect r = Place(mark, i);
        const GpuQuadList::Quad& q = list.quads()[static_cast<std::size_t>(i)];
        if (q.left != r.x || q.top != r.y || q.right != r.right() || q.bottom != r.bottom())
            return testing::AssertionFailure() << "quad " << i << " lies elsewhere";
        // Quads added without a texture are plain colour; any other mode means the looks have
        // slipped against the quads.
        if (list.looks()[static_cast<std::size_t>(i)].mode != GpuVertex::MODE_COLOR)
            return testing::AssertionFailure() << "quad " << i << " looks otherwise";
    }
    return testing::AssertionSuccess();
}

class QuadListGrowth : public testing::TestWithParam<int> {};

// Quads added one by one, across every size of store a list goes through.
TEST_P(QuadListGrowth, KeepsEveryQuadInOrder) {
    GpuQuadList list;
    Fill(list, 1, GetParam());
    EXPECT_TRUE(Holds(list, 1, GetParam()));
    // Lefts rise with i, so the last quad sets the right edge. This needs a count of at least 1.
    EXPECT_EQ(list.extent().right, Place(1, GetParam() - 1).right());
}

INSTANTIATE_TEST_SUITE_P(Counts, QuadListGrowth, testing::Values(1, 2, 4, 5, 9, 33, 300, 20000));

TEST(QuadList, ListsMadeAfterOthersWentHoldOnlyTheirOwnQuads) {
    // Stores of lists gone are taken again by lists made after them.
    {
        std::vector<std::unique_ptr<GpuQuadList>> gone;
        for (int mark = 0; mark < 8; ++mark) {
            gone.push_back(std::make_unique<GpuQuadList>());
            // Every list gets its own mark, so a quad left behind in a reused store would be
            // recognised as foreign.
            Fill(*gone.back(), mark, 6);
        }
    }
    GpuQuadList a, b;
    Fill(a, 1, 6);
    Fill(b, 2, 7);
    // One outgrows its store while the other is alive.
    a.restart(1, 0xFFFFFF, true);
    // Going from room for a few quads to 40 makes the list change its store, which must neither
    // lose its own quads nor touch those of b.
    for (int i = 0; i < 40; ++i) a.add(Place(1, i));
    EXPECT_TRUE(Holds(a, 1, 40));
    EXPECT_TRUE(Holds(b, 2, 7));
}

// An object keeping room for three quads in itself, its list taking them there.
struct RoomOwner {
    GpuQuadList quads;
    GpuQuadList::Room<3> room;
    // The room is handed over in the constructor body, when both members exist.
    RoomOwner() { quads.useRoom(room); }
};

TEST(QuadList, AListOutgrowingItsOwnersRoomKeepsItsQuads) {
    RoomOwner owner;
    Fill(owner.quads, 3, 3);
    EXPECT_TRUE(Holds(owner.quads, 3, 3));
    // Three quads fill the room exactly, so the fourth is the one that forces the list out of it.
    for (int i = 3; i < 10; ++i) owner.quads.add(Place(3, i));
    EXPECT_TRUE(Holds(owner.quads, 3, 10));
}

TEST(QuadList, QuadsOfOneTextureTakeItsRegionAndTheirOwnCorners) {
    GpuBitmap pixels(64, 32);
    const auto atlas = GpuTexture::FromBitmap(std::move(pixels));
    // The cell starts halfway across the 64x32 atlas and takes half of its width and height, so
    // its region is 0.5, 0, 0.5, 0.5 as left, top, width and height.
    const auto cell = GpuTexture::Region(atlas, GpuRect{32, 0, 32, 16});
    GpuQuadList list;
    list.restart(1, 0xFFFFFF, true);
    const GpuQuadList::Face face = GpuQuadList::FaceOf(cell.get());
    // These corners are fractions of the cell, not of the atlas, so 0.5 is the middle of the cell.
    // Without corners given, a quad shows the cell up to 1.
    const GpuPoint half[4] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
    list.add(GpuRect{0, 0, 8, 8}, face, half);
    list.add(GpuRect{8, 0, 8, 8}, cell.get());
    list.add(GpuRect{16, 0, 8, 8});
    ASSERT_EQ(list.quads().size(), 3u);
    EXPECT_FALSE(list.oneSource());  // the last one is plain colour
    for (int i = 0; i < 2; ++i) {
        const GpuQuadList::Look& look = list.looks()[static_cast<std::size_t>(i)];
        EXPECT_EQ(look.mode, GpuVertex::MODE_CLAMP);
        EXPECT_FLOAT_EQ(look.region[0], 0.5f);
        EXPECT_FLOAT_EQ(look.region[2], 0.5f);
        EXPECT_FLOAT_EQ(look.region[3], 0.5f);
    }
    EXPECT_FLOAT_EQ(list.looks()[0].u[1], 0.5f);
    EXPECT_FLOAT_EQ(list.looks()[1].u[1], 1.0f);
    EXPECT_EQ(list.looks()[2].mode, GpuVertex::MODE_COLOR);
}

// A fill: quads already in the list, then room for `most`, of which `written` are
// added (in the same source as those before, or another).
struct FillCase {
    const char* name;
    int before, most, written;
    bool otherSource;
};

class QuadListFill : public testing::TestWithParam<FillCase> {};

TEST_P(QuadListFill, AddsItsQuadsAfterThoseBeforeWithTheirLooksSourcesAndExtent) {
    const FillCase& c = GetParam();
    const auto atlas = GpuTexture::FromBitmap(GpuBitmap(8, 8));
    GpuTextureSource* const before = atlas->source().get();
    // A null source stands for plain colour, which counts as another source than the atlas.
    GpuTextureSource* const filled = c.otherSource ? nullptr : before;
    GpuQuadList list;
    list.restart(1, 0xFFFFFF, true);
    for (int i = 0; i < c.before; ++i) list.add(Place(1, i), atlas.get());
    GpuQuadList::Fill fill(list, static_cast<std::size_t>(c.most), filled);
    GpuQuadList::Look look;
    // The quads before are clamped, so the repeating mode shows which looks came from the fill.
    look.mode = GpuVertex::MODE_REPEAT;
    for (int i = c.before; i < c.before + c.written; ++i) {
        const GpuRect r = Place(1, i);
        fill.add(GpuQuadList::Quad{r.x, r.y, r.right(), r.bottom()}, look);
    }
    // The list is read only after the fill has ended, and it must then count the quads written,
    // not the room asked for.
    fill.end();

    const int count = c.before + c.written;
    ASSERT_EQ(list.quads().size(), static_cast<std::size_t>(count));
    double area = 0;
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const GpuRect r = Place(1, i);
        EXPECT_EQ(list.quads()[at].left, r.x) << "quad " << i;
        EXPECT_EQ(list.quads()[at].bottom, r.bottom()) << "quad " << i;
        const bool filledOne = i >= c.before;
        EXPECT_EQ(list.looks()[at].mode, filledOne ? GpuVertex::MODE_REPEAT : GpuVertex::MODE_CLAMP)
            << "quad " << i;
        EXPECT_EQ(list.source(at), filledOne ? filled : before) << "quad " << i;
        area += r.width * r.height;
    }
    // Two sources are present only if both groups have quads and their sources differ. An empty
    // list still counts as having one source.
    EXPECT_EQ(list.oneSource(), !(c.otherSource && c.before > 0 && c.written > 0));
    if (count > 0) {
        // The places run diagonally down to the right, so the first quad gives left and top and
        // the last gives right and bottom. For one quad before and two filled, the extent is
        // 1000..1003 by 0..4, with an area of 3 * 2 = 6.
        EXPECT_EQ(list.extent().left, Place(1, 0).x);
        EXPECT_EQ(list.extent().right, Place(1, count - 1).right());
        EXPECT_EQ(list.extent().top, Place(1, 0).y);
        EXPECT_EQ(list.extent().bottom, Place(1, count - 1).bottom());
        EXPECT_EQ(list.extent().area, area);
    }
}

// The names serve as test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, QuadListFill,
                         testing::Values(FillCase{"Nothing", 0, 0, 0, false},
                                         FillCase{"RoomLeftOver", 0, 6, 0, false},
                                         FillCase{"OneQuad", 0, 1, 1, false},
                                         FillCase{"OneOfRoomForMore", 0, 4, 1, false},
                                         FillCase{"Several", 0, 5, 5, false},
                                         FillCase{"AfterOneOfItsSource", 1, 3, 3, false},
                                         FillCase{"AfterOneOfAnother", 1, 3, 2, true},
                                         FillCase{"AfterManyOfAnother", 5, 40, 40, true},
                                         FillCase{"PastEveryStoreClass", 3, 20000, 20000, false}),
                         [](const testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(QuadList, AFillOutgrowingItsOwnersRoomKeepsTheQuadsBefore) {
    RoomOwner owner;
    Fill(owner.quads, 3, 2);
    // Two quads lie in a room for three, so asking for 8 more makes the list leave the room, and
    // the two have to move along with it.
    GpuQuadList::Fill fill(owner.quads, 8, nullptr);
    for (int i = 2; i < 10; ++i) {
        const GpuRect r = Place(3, i);
        // A default Look has to be plain colour, since Holds checks the mode of the filled quads
        // as well.
        fill.add(GpuQuadList::Quad{r.x, r.y, r.right(), r.bottom()}, GpuQuadList::Look{});
    }
    fill.end();
    EXPECT_TRUE(Holds(owner.quads, 3, 10));
}

}  // namespace
