/*
 * Checks the display tree: the bounds of nodes in any space, points taken between local and
 * global, sizes, matrices, alpha, and which object a touch hits. Most space and hit cases use one
 * small tree with a shift, a scale and a quarter turn, so that a transform missed or applied in
 * the wrong order gives another result. Hit tests start at the root with a global point and name
 * the object found. Masks are then checked twice, first as plain rectangles and then by the pixels
 * of a picture, including regions stored turned in an atlas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"

using namespace tulvane::platform::gpu;

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectRect(const GpuRect& r, double x, double y, double w, double h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-9) << what;
    EXPECT_NEAR(r.y, y, 1e-9) << what;
    EXPECT_NEAR(r.width, w, 1e-9) << what;
    EXPECT_NEAR(r.height, h, 1e-9) << what;
}

// root > outer (at 100,50, scale 2) > inner (at 10,0, turned a quarter) > quad 20x10
struct Tree {
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    std::shared_ptr<GpuGroup> outer = std::make_shared<GpuGroup>();
    std::shared_ptr<GpuGroup> inner = std::make_shared<GpuGroup>();
    std::shared_ptr<GpuQuad> quad = std::make_shared<GpuQuad>(20, 10);
    // Together these take a quad point (x, y) to (100 + 2 * (10 - y), 50 + 2 * x) in global space.
    // The expected numbers in the tests on this tree follow from that.
    Tree() {
        root->addChild(outer);
        outer->addChild(inner);
        inner->addChild(quad);
        outer->setPosition(100, 50);
        outer->setScaleX(2);
        outer->setScaleY(2);
        inner->setX(10);
        inner->setRotation(kPi / 2);
    }
};

TEST(NodeBounds, InEverySpace) {
    Tree t;
    ExpectRect(t.quad->bounds(t.quad.get()), 0, 0, 20, 10, "own");
    // A quarter turn: x to y, y to -x.
    ExpectRect(t.quad->bounds(t.inner.get()), 0, 0, 20, 10, "parent");
    ExpectRect(t.quad->bounds(t.outer.get()), 0, 0, 10, 20, "grandparent");
    // A null space means global. The quad's y range 0..10 becomes x 120..100 and its x range 0..20
    // becomes y 50..90, hence a box of 20 by 40.
    ExpectRect(t.quad->bounds(nullptr), 100, 50, 20, 40, "global");
    // The target space may also lie below the node: the group's content is brought down through
    // the inverse matrices, and as the quad is all it holds, the quad's own box comes back.
    ExpectRect(t.outer->bounds(t.quad.get()), 0, 0, 20, 10, "from the outside in");
    ExpectRect(t.quad->bounds(t.root.get()), 100, 50, 20, 40, "root as space");
    // Width and height are measured in the parent's space, so they include the node's own scale
    // and the turn within it.
    EXPECT_NEAR(t.outer->width(), 20, 1e-9);
    EXPECT_NEAR(t.outer->height(), 40, 1e-9);

    // A node in no common tree has no path to the quad, so the call throws instead of returning a
    // rectangle.
    auto stranger = std::make_shared<GpuQuad>(1, 1);
    EXPECT_THROW(t.quad->bounds(stranger.get()), std::invalid_argument);
}

TEST(NodeBounds, EmptyGroupIsItsOriginAndUnionCoversChildren) {
    auto g = std::make_shared<GpuGroup>();
    g->setPosition(7, 8);
    // With no parent the group is the top of its tree and its own position (7, 8) does not count;
    // it does once the root holds it.
    ExpectRect(g->bounds(nullptr), 0, 0, 0, 0, "lone group in its own space");
    auto root = std::make_shared<GpuRoot>();
    root->addChild(g);
    ExpectRect(g->bounds(root.get()), 7, 8, 0, 0, "empty group");
    auto a = std::make_shared<GpuQuad>(10, 10);
    auto b = std::make_shared<GpuQuad>(5, 5);
    // The children cover x -5..10 and y 0..25 in the group. Moved by (7, 8) this gives the corner
    // (2, 8) and the size 15 by 25.
    b->setPosition(-5, 20);
    g->addChild(a);
    g->addChild(b);
    ExpectRect(g->bounds(root.get()), 2, 8, 15, 25, "union");
}

TEST(NodeBounds, LocalGlobalRoundTrip) {
    Tree t;
    const GpuPoint g = t.quad->localToGlobal({20, 10});
    // (20,10) turns to (-10,20), moves to (0,20), scales to (0,40), moves to (100,90).
    EXPECT_NEAR(g.x, 100, 1e-9);
    EXPECT_NEAR(g.y, 90, 1e-9);
    const GpuPoint back = t.quad->globalToLocal(g);
    EXPECT_NEAR(back.x, 20, 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);
}

TEST(NodeSize, SettingWidthScalesUnlessTheKindHasASize) {
    auto quad = std::make_shared<GpuQuad>(20, 10);
    quad->setWidth(50);
    // A plain quad reaches the new width through its scale: 50 / 20 = 2.5.
    EXPECT_NEAR(quad->scaleX(), 2.5, 1e-12);
    EXPECT_NEAR(quad->width(), 50, 1e-12);

    auto label = std::make_shared<GpuTextLabel>(100, 20);
    label->setScaleX(2);
    label->setWidth(300);
    // A label changes its box and keeps its scale, so the box must be 300 / 2 = 150 wide to appear
    // 300 wide.
    EXPECT_NEAR(label->boxWidth(), 150, 1e-12);
    EXPECT_NEAR(label->scaleX(), 2, 1e-12);

    auto slice = std::make_shared<GpuNineSlice>(GpuTexture::FromBitmap(GpuBitmap(24, 24)),
                                                GpuRect{8, 8, 8, 8});
    // A nine-slice takes the height as its box too, which lets its parts be laid out anew while
    // the scale stays 1.
    slice->setHeight(90);
    EXPECT_NEAR(slice->boxHeight(), 90, 1e-12);
    EXPECT_NEAR(slice->scaleY(), 1, 1e-12);
}

TEST(NodeMatrix, SettingTheMatrixKeepsThePivot) {
    auto q = std::make_shared<GpuQuad>(10, 10);
    q->setPivot(5, 5);
    const GpuMatrix m = GpuMatrix::FromParts({.x = 30, .y = 40, .rotation = 0.5}, 5, 5);
    q->setTransformationMatrix(m);
    // The matrix has to be taken apart around the node's own pivot. Around (0, 0) instead, x would
    // come out as about 28.01, since the turn carries the pivot (5, 5) about 1.99 across.
    EXPECT_NEAR(q->x(), 30, 1e-9);
    EXPECT_NEAR(q->y(), 40, 1e-9);
    EXPECT_NEAR(q->rotation(), 0.5, 1e-12);
    q->setScaleX(1);  // recomposed from the parts
    EXPECT_TRUE(q->transformationMatrix().near(m));
}

// An alpha is kept within 0..1; one that is no number (a tween's 0/0) leaves the alpha
// as it was: drawn as it is, a colour times no number has no byte value.
TEST(NodeAlpha, IsKeptWithinRangeAndANonNumberLeavesItAsItWas) {
    auto q = std::make_shared<GpuQuad>(10, 10);
    const struct {
        double set, expected;
    } cases[] = {{0.25, 0.25}, {-1, 0}, {2, 1}, {std::nan(""), 1}};
    for (const auto& c : cases) {
        // Starting from 1 each time gives the non-number a known value to leave in place and keeps
        // the cases apart.
        q->setAlpha(1);
        q->setAlpha(c.set);
        EXPECT_EQ(q->alpha(), c.expected) << c.set;
    }
}

struct HitCase {
    const char* what;
    std::function<void(Tree&)> change;
    GpuPoint global;
    const char* expected;  // name of the object hit, or "" for none
};

class NodeHitTest : public testing::TestWithParam<HitCase> {};

TEST_P(NodeHitTest, FindsTheTopmostTouchableObject) {
    const auto& c = GetParam();
    Tree t;
    t.quad->setName("quad");
    t.inner->setName("inner");
    t.root->setName("root");
    t.root->resize(400, 300);
    auto cover = std::make_shared<GpuQuad>(5, 5);
    // The cover goes in after the outer group and so lies on top of it, over global (100..105,
    // 50..55), a spot where the quad also lies.
    cover->setName("cover");
    cover->setPosition(100, 50);
    t.root->addChild(cover);
    // The change runs last, as some of the changes look up the cover among the root's children.
    c.change(t);
    GpuNode* hit = t.root->hitTest(c.global);
    EXPECT_EQ(hit ? hit->name() : std::string(), c.expected) << c.what;
}

// The outer group is child 0 and the cover child 1. The cast is unchecked, so it holds only while
// the test adds a GpuQuad in that place.
std::shared_ptr<GpuQuad> Cover(Tree& t) {
    return std::static_pointer_cast<GpuQuad>(t.root->childAt(1));
}

// Global (110, 80) is (5, 15) in the outer group and (15, 5) in the quad, while (102, 52) is (1,
// 9) in the quad. When nothing else takes a touch, the root does, anywhere within its 400x300
// stage, and beyond that there is no hit. An object scaled to 0 has no inverse matrix, so no point
// can be brought into its space.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeHitTest,
    testing::Values(HitCase{"inside the turned quad", [](Tree&) {}, {110, 80}, "quad"},
                    HitCase{"the object on top wins", [](Tree&) {}, {102, 52}, "cover"},
                    HitCase{"invisible on top lets through",
                            [](Tree& t) { Cover(t)->setVisible(false); },
                            {102, 52},
                            "quad"},
                    HitCase{"untouchable on top lets through",
                            [](Tree& t) { Cover(t)->setTouchable(false); },
                            {102, 52},
                            "quad"},
                    HitCase{"an untouchable group hides its children",
                            [](Tree& t) { t.inner->setTouchable(false); },
                            {110, 80},
                            "root"},
                    HitCase{"an invisible group hides its children",
                            [](Tree& t) { t.outer->setVisible(false); },
                            {110, 80},
                            "root"},
                    HitCase{
                        "outside everything but on the stage", [](Tree&) {}, {300, 200}, "root"},
                    HitCase{"outside the stage", [](Tree&) {}, {500, 200}, ""},
                    HitCase{"a flattened object takes nothing",
                            [](Tree& t) { t.inner->setScaleX(0); },
                            {110, 80},
                            "root"},
                    HitCase{"a mask child limits the group",
                            [](Tree& t) {
                                auto m =
                                    std::make_shared<GpuQuad>(5, 5);  // covers quad's (0..5, 0..5)
                                // A mask works although it is invisible, and being invisible it
                                // cannot take the touch itself. The point (15, 5) lies outside its
                                // 5x5, so the whole group is passed over.
                                m->setVisible(false);
                                t.inner->addChild(m);
                                t.inner->setMask(m);
                            },
                            {110, 80},
                            "root"},
                    HitCase{"a mask lets through where it covers",
                            [](Tree& t) {
                                auto m = std::make_shared<GpuQuad>(5, 5);
                                m->setVisible(false);
                                t.inner->addChild(m);
                                t.inner->setMask(m);
                            },
                            {115, 52},  // the inner group's (1, 2.5)
                            "quad"},
                    HitCase{"a mask outside the tree lies in the object's space",
                            [](Tree& t) {
                                auto m = std::make_shared<GpuQuad>(20, 10);
                                // This mask has no parent, so its position counts in the quad's
                                // space. It covers x from 15, and the point sits just on that
                                // edge, which counts as covered.
                                m->setX(15);
                                t.quad->setMask(m);
                            },
                            {110, 80},  // quad's local (15, 5)
                            "quad"},
                    HitCase{"and cuts off what it does not cover",
                            [](Tree& t) {
                                auto m = std::make_shared<GpuQuad>(20, 10);
                                // One unit further right, the mask starts past the point at x =
                                // 15.
                                m->setX(16);
                                t.quad->setMask(m);
                            },
                            {110, 80},
                            "root"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A 20x20 disc of radius 10, transparent around it; one pixel at (10, 0) half opaque
// (alpha 128) and one at (0, 10) just under half (alpha 127).
GpuBitmap Disc() {
    GpuBitmap disc(20, 20);
    // A pixel belongs to the disc when its centre, half a pixel in from its corner, is within 10
    // of (10, 10).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (std::hypot(x + 0.5 - 10, y + 0.5 - 10) <= 10) disc.setPixel(x, y, 0xFFFFFF);
    // Both pixels are inside the disc, their centres about 9.51 from the middle, so their alpha
    // alone decides the outcome on either side of one half.
    disc.setPixel(10, 0, 0xFFFFFF, 128);
    disc.setPixel(0, 10, 0xFFFFFF, 127);
    return disc;
}

// A picture mask lets touches through only where drawing would: at pixels at least
// half opaque, also once the pixels have gone to the GPU.
TEST(PictureMaskHit, CutsTouchesByItsPixels) {
    struct Case {
        const char* what;
        GpuPoint local;  // in the masked group (mask scaled 2)
        bool hits;
    };
    // Points are halved on the way into the mask: (21, 1) becomes (10.5, 0.5), inside pixel (10,
    // 0) with alpha 128, and (1, 21) becomes (0.5, 10.5), inside pixel (0, 10) with alpha 127.
    const Case cases[] = {
        {"centre", {20, 20}, true},          {"transparent corner", {2, 2}, false},
        {"far corner", {38, 38}, false},     {"half opaque pixel", {21, 1}, true},
        {"just under half", {1, 21}, false},
    };
    for (bool uploaded : {false, true}) {
        auto texture = GpuTexture::FromBitmap(Disc());
        // After this call the source no longer hands out its pixels, as the next line makes sure,
        // and yet the answers must stay the same.
        if (uploaded) texture->source()->uploaded();
        ASSERT_EQ(texture->source()->pixels() == nullptr, uploaded);
        auto group = std::make_shared<GpuGroup>();
        // The content fills the full 40x40 of the scaled mask, so a miss can come only from the
        // mask.
        auto content = std::make_shared<GpuQuad>(40, 40);
        content->setName("content");
        group->addChild(content);
        auto mask = std::make_shared<GpuPicture>(texture);
        mask->setScaleX(2);
        mask->setScaleY(2);
        mask->setVisible(false);
        group->addChild(mask);
        group->setMask(mask);
        for (const auto& c : cases) {
            GpuNode* hit = group->hitTest(c.local);
            EXPECT_EQ(hit == content.get(), c.hits) << c.what << (uploaded ? " (uploaded)" : "");
        }
    }
}

// Regions of an atlas, turned or not, and a picture's own texture coordinates are
// sampled as they are drawn.
TEST(PictureMaskHit, SamplesItsRegionAsDrawn) {
    // An atlas: the disc at (0, 0), and beside it at (20, 0) a 10x20 strip stored turned
    // anticlockwise, opaque in its lower half: shown 20 wide and 10 high, opaque on
    // the left.
    GpuBitmap sheet(30, 20);
    const GpuBitmap disc = Disc();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const std::uint32_t p = disc.pixel(x, y);
            // Pixels are read premultiplied but set with a straight colour, so only the alpha is
            // carried over and the colour is plain white. Clear pixels are skipped because the
            // sheet starts out clear.
            if (p & 0xFF) sheet.setPixel(x, y, 0xFFFFFF, static_cast<std::uint8_t>(p & 0xFF));
        }
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 30; ++x) sheet.setPixel(x, y, 0xFFFFFF);
    auto atlas = GpuTexture::FromBitmap(std::move(sheet));
    struct Case {
        const char* what;
        std::shared_ptr<GpuTexture> texture;
        GpuPoint local;
        bool hits;
    };
    const auto discRegion = GpuTexture::Region(atlas, {0, 0, 20, 20});
    // Shown 20x10, the point (5, 5) is (0.25, 0.5) of the view and is read at (0.5, 1 - 0.25) of
    // the stored strip, in its opaque lower half. The point (15, 5) is read at height 0.25, in the
    // clear half.
    const auto strip = GpuTexture::Region(atlas, {20, 0, 10, 20}, true);
    const Case cases[] = {
        {"region centre", discRegion, {10, 10}, true},
        {"region corner", discRegion, {1, 1}, false},
        {"turned region, left", strip, {5, 5}, true},
        {"turned region, right", strip, {15, 5}, false},
    };
    for (const auto& c : cases) {
        GpuPicture mask(c.texture);
        EXPECT_EQ(mask.maskCovers(c.local), c.hits) << c.what;
    }
    // Mirrored by its coordinates: the left of the picture shows the right of the strip.
    GpuPicture mirrored(strip);
    // Left and right are swapped in all four corners, so the view's 0.25 across reads what 0.75
    // showed before, and the two answers trade places.
    mirrored.setTexCoords(GpuPicture::TopLeft, {1, 0});
    mirrored.setTexCoords(GpuPicture::TopRight, {0, 0});
    mirrored.setTexCoords(GpuPicture::BottomLeft, {1, 1});
    mirrored.setTexCoords(GpuPicture::BottomRight, {0, 1});
    EXPECT_FALSE(mirrored.maskCovers({5, 5}));
    EXPECT_TRUE(mirrored.maskCovers({15, 5}));
    // Released: it draws nothing, so nothing passes.
    atlas->release();
    EXPECT_FALSE(GpuPicture(discRegion).maskCovers({10, 10}));
}

}  // namespace
