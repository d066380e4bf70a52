/*
 * Draws small scenes through a headless GL renderer into bitmaps, then checks pixels or the number
 * of draw calls. A test usually builds textures from GpuBitmap pixels, hangs pictures or quads in
 * a GpuGroup and hands the group to Draw, which returns what was rendered. Source colours are
 * written as 0xRRGGBB, while pixels read back are premultiplied with alpha in the lowest byte. The
 * GL context is local to a test, but the font registry and the keep-pixels switch are static, so
 * the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "HeadlessGl.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRenderTarget.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"

using namespace tulvane::platform::gpu;

namespace {

std::shared_ptr<GpuTexture> Solid(int w, int h, std::uint32_t rgb, std::uint8_t alpha = 255) {
    GpuBitmap b(w, h);
    b.fill(rgb, alpha);
    return GpuTexture::FromBitmap(std::move(b));
}

// Channels of a premultiplied pixel.
int R(std::uint32_t p) {
    // Red is the top byte and alpha the lowest, unlike the 0xRRGGBB values given to fill and
    // setPixel: 0xFF8000FF splits into 255, 128, 0, 255.
    return static_cast<int>(p >> 24);
}
int G(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
int B(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
int A(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

// The identity matrix makes one scene unit one pixel, so tests can name pixels by scene
// coordinates. With the default clear, a pixel that nothing touched reads as 0, which the tests
// compare against directly.
GpuBitmap Draw(GpuRenderer& r, const GpuNode& node, int w, int h, std::uint32_t clear = 0,
               double clearAlpha = 0) {
    return r.renderToBitmap(node, GpuMatrix::Identity(), w, h, clear, clearAlpha);
}

// Textures chosen for their sharing: a, a1 and a2 have the same pixels behind them and can be
// drawn in one run, while b is a separate texture and forces a switch.
struct Textures {
    std::shared_ptr<GpuTexture> a = Solid(16, 16, 0xFF0000);
    std::shared_ptr<GpuTexture> b = Solid(16, 16, 0x0000FF);
    // Members are initialised in declaration order, so a must stay above the regions cut from it.
    std::shared_ptr<GpuTexture> a1 = GpuTexture::Region(a, GpuRect{0, 0, 8, 8});
    std::shared_ptr<GpuTexture> a2 = GpuTexture::Region(a, GpuRect{8, 8, 8, 8});
    // Clear at one pixel: a mask of it is not a rectangle.
    std::shared_ptr<GpuTexture> holed = [] {
        GpuBitmap b(16, 16);
        b.fill(0xFFFFFF, 255);
        b.setPixel(15, 15, 0xFFFFFF, 0);
        return GpuTexture::FromBitmap(std::move(b));
    }();
};

std::shared_ptr<GpuPicture> Pic(const std::shared_ptr<GpuTexture>& t, bool smooth = true) {
    auto p = std::make_shared<GpuPicture>(t);
    p->setSmoothing(smooth);
    return p;
}

// One scene and the draw calls it should cost. build receives an empty group and fills it; what
// appears in the failure message.
struct BatchCase {
    const char* what;
    std::function<void(GpuGroup&, Textures&)> build;
    int drawCalls;
};

class RendererBatching : public testing::TestWithParam<BatchCase> {};

// The scene is rendered once, and the expected count is the number of unbroken stretches of
// drawing that share texture, sampling and blend mode, plus any calls a mask needs for itself.
TEST_P(RendererBatching, OneCallPerRunOfTheSameState) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    Textures t;
    GpuGroup scene;
    GetParam().build(scene, t);
    Draw(*gl.renderer, scene, 32, 32);
    EXPECT_EQ(gl.renderer->drawCalls(), GetParam().drawCalls) << GetParam().what;
}

// Builds a group whose content, a plain quad and a region of a, fits in one call, so that any
// further calls come from the mask. The given shape decides which kind of mask it is: t.holed is
// not a full rectangle, t.b is.
std::shared_ptr<GpuGroup> Masked(Textures& t, const std::shared_ptr<GpuTexture>& shape) {
    auto g = std::make_shared<GpuGroup>();
    g->addChild(std::make_shared<GpuQuad>(4, 4));
    g->addChild(Pic(t.a1));
    auto mask = Pic(shape);
    // Hidden, so that the mask is not also drawn as ordinary content; it still masks.
    mask->setVisible(false);
    g->addChild(mask);
    g->setMask(mask);
    return g;
}

// Test names are made from the index because the descriptions hold spaces and punctuation, which
// GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererBatching,
    testing::Values(BatchCase{"nothing", [](GpuGroup&, Textures&) {}, 0},
                    BatchCase{"regions of one texture",
                              [](GpuGroup& s, Textures& t) {
                                  // Odd turns take a1 and even ones a2. The region changes ten
                                  // times but the texture behind it does not, so one call is
                                  // enough.
                                  for (int i = 0; i < 10; ++i) s.addChild(Pic(i % 2 ? t.a1 : t.a2));
                              },
                              1},
                    BatchCase{"texture switches",
                              [](GpuGroup& s, Textures& t) {
                                  // The runs are a with a1, then b twice, then a2. The last cannot
                                  // join the first although they share a texture, because drawing
                                  // order has to be kept.
                                  for (auto* x : {&t.a, &t.a1, &t.b, &t.b, &t.a2})
                                      s.addChild(Pic(*x));
                              },
                              3},
                    BatchCase{"plain quads join any run",
                              [](GpuGroup& s, Textures& t) {
                                  // Quads come first, between and last: the first must start a run
                                  // whose texture is not known yet, and the others must not break
                                  // it.
                                  s.addChild(std::make_shared<GpuQuad>(2, 2));
                                  s.addChild(Pic(t.a));
                                  s.addChild(std::make_shared<GpuQuad>(2, 2));
                                  s.addChild(Pic(t.a1));
                                  s.addChild(std::make_shared<GpuQuad>(2, 2));
                              },
                              1},
                    BatchCase{"sampling is state",
                              [](GpuGroup& s, Textures& t) {
                                  s.addChild(Pic(t.a, true));
                                  // Same texture as its neighbours, so the smoothing flag alone
                                  // splits this into three runs.
                                  s.addChild(Pic(t.a, false));
                                  s.addChild(Pic(t.a, true));
                              },
                              3},
                    BatchCase{"blend mode is state",
                              [](GpuGroup& s, Textures& t) {
                                  s.addChild(Pic(t.a));
                                  // addChild returns the child, so the blend mode lands on this
                                  // picture and not on the group.
                                  s.addChild(Pic(t.a))->setBlend(GpuBlend::Add);
                                  s.addChild(Pic(t.a));
                              },
                              3},
                    BatchCase{"a blend mode is inherited by the subtree",
                              [](GpuGroup& s, Textures& t) {
                                  auto g = std::make_shared<GpuGroup>();
                                  g->addChild(Pic(t.a));
                                  g->addChild(std::make_shared<GpuQuad>(2, 2));
                                  // Set on the group alone. Its picture and quad both draw with
                                  // Multiply and share one call; the picture outside, with the
                                  // normal mode, makes the second.
                                  g->setBlend(GpuBlend::Multiply);
                                  s.addChild(Pic(t.a));
                                  s.addChild(g);
                              },
                              2},
                    BatchCase{"a mask: in, content, out",
                              [](GpuGroup& s, Textures& t) {
                                  s.addChild(Pic(t.a));
                                  // The five calls are the picture before, the mask going in, the
                                  // quad and a1 together, the mask coming out, and the picture
                                  // after. The pictures outside use the same texture as the
                                  // content but cannot merge across the mask.
                                  s.addChild(Masked(t, t.holed));
                                  s.addChild(Pic(t.a));
                              },
                              5},
                    BatchCase{"a rectangle mask cuts its content: no calls of its own",
                              [](GpuGroup& s, Textures& t) {
                                  s.addChild(Pic(t.a));
                                  // b is opaque throughout, so its mask is a plain rectangle and
                                  // the content can be clipped to it. b itself is never drawn,
                                  // which leaves a single run on texture a.
                                  s.addChild(Masked(t, t.b));
                                  s.addChild(Pic(t.a));
                              },
                              1},
                    BatchCase{"hidden, transparent and released draw nothing",
                              [](GpuGroup& s, Textures& t) {
                                  s.addChild(Pic(t.a))->setVisible(false);
                                  s.addChild(Pic(t.b))->setAlpha(0);
                                  // Released before the picture is made, so this covers a texture
                                  // that is already dead when it is first used; the picture after
                                  // it has no texture at all.
                                  auto gone = Solid(4, 4, 0xFFFFFF);
                                  gone->release();
                                  s.addChild(Pic(gone));
                                  s.addChild(std::make_shared<GpuPicture>());
                              },
                              0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Renderer, RenderTargetsCompositeLikeDirectDrawing) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    // Half-transparent red straight onto white...
    GpuGroup direct;
    direct.addChild(std::make_shared<GpuQuad>(8, 8, 0xFF0000))->setAlpha(0.5);
    // Half red over white keeps red at 255 and leaves green and blue at 255 * 0.5, about 128.
    const auto expected = Draw(*gl.renderer, direct, 8, 8, 0xFFFFFF, 1).pixel(4, 4);
    // ...and through a transparent render target first.
    auto target = GpuRenderTarget::Create(8, 8);
    ASSERT_TRUE(target->draw(direct));
    GpuGroup shown;
    shown.addChild(Pic(target));
    const auto composed = Draw(*gl.renderer, shown, 8, 8, 0xFFFFFF, 1).pixel(4, 4);
    EXPECT_NEAR(R(composed), R(expected), 1);
    EXPECT_NEAR(G(composed), G(expected), 1);
    // Pins the value itself. The two comparisons above would also hold if both ways had drawn
    // nothing and left white, where green is 255.
    EXPECT_NEAR(G(expected), 128, 1);
    // The target holds premultiplied colour: half red at half alpha.
    GpuGroup raw;
    raw.addChild(Pic(target));
    // Drawn over a transparent clear, so the result is what the target holds. Straight colour
    // would show red at 255 here instead of 128.
    const auto held = Draw(*gl.renderer, raw, 8, 8).pixel(4, 4);
    EXPECT_NEAR(R(held), 128, 1);
    EXPECT_NEAR(A(held), 128, 1);

    // It keeps what it holds until cleared.
    GpuQuad blue(4, 4, 0x0000FF);
    // Opaque blue covers x and y 0..3 only, so pixel (1, 1) turns blue while (6, 6) must still
    // hold the half red drawn earlier.
    ASSERT_TRUE(target->draw(blue));
    const auto both = Draw(*gl.renderer, raw, 8, 8);
    EXPECT_EQ(B(both.pixel(1, 1)), 255);
    EXPECT_NEAR(R(both.pixel(6, 6)), 128, 1);
    ASSERT_TRUE(target->clear());
    EXPECT_EQ(Draw(*gl.renderer, raw, 8, 8).pixel(6, 6), 0u);
}

TEST(Renderer, NearestAndLinearSampling) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    GpuBitmap two(2, 1);
    two.setPixel(0, 0, 0x000000);
    two.setPixel(1, 0, 0xFFFFFF);
    auto tex = GpuTexture::FromBitmap(std::move(two));
    for (bool smooth : {false, true}) {
        GpuGroup s;
        auto p = s.addChild(Pic(tex, smooth));
        p->setScaleX(16);  // 32 pixels wide
        const auto out = Draw(*gl.renderer, s, 32, 1);
        // The centre of pixel 15 lies at 15.5 / 16 = 0.97 source pixels. Nearest sampling still
        // picks the black pixel there; linear sampling is almost halfway between the pixel centres
        // at 0.5 and 1.5 and gives about 120.
        const int mid = R(out.pixel(15, 0));
        if (smooth)
            EXPECT_GT(mid, 64) << "linear blends across the middle";
        else
            EXPECT_EQ(mid, 0);
        // This pixel's centre is at 1.97, past the last pixel centre, so linear sampling must hold
        // the edge colour. Wrapping round would mix black in.
        EXPECT_EQ(R(out.pixel(31, 0)), 255);
    }
}

// 8x4: columns red, red, green, green, blue, blue, white, white.
std::shared_ptr<GpuTexture> Columns() {
    GpuBitmap b(8, 4);
    const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) b.setPixel(x, y, colours[x / 2]);
    return GpuTexture::FromBitmap(std::move(b));
}

TEST(Renderer, RepeatingARegionStaysInsideIt) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    // The green and blue columns, repeated three times across 12 pixels.
    auto region = GpuTexture::Region(Columns(), GpuRect{2, 0, 4, 4}, false, std::nullopt, true);
    GpuGroup s;
    auto p = std::make_shared<GpuPicture>(region);
    p->setSmoothing(false);
    // Texture coordinates count in regions, not in source pixels: 1 is the region's right edge, so
    // 3 asks for three copies. At a width of 12 each source pixel covers exactly one drawn pixel.
    p->setTexCoords(GpuPicture::TopRight, {3, 0});
    p->setTexCoords(GpuPicture::BottomRight, {3, 1});
    p->setWidth(12);
    s.addChild(p);
    const auto out = Draw(*gl.renderer, s, 12, 4);
    // Spells the row as letters, so a failure shows the whole pattern at once. Red leaking in from
    // the column left of the region would appear as a question mark.
    std::string seen;
    for (int x = 0; x < 12; ++x)
        seen += G(out.pixel(x, 1)) == 255 ? 'g' : B(out.pixel(x, 1)) == 255 ? 'b' : '?';
    EXPECT_EQ(seen, "ggbbggbbggbb");

    // Without repeat, coordinates past the edge stretch the last column.
    auto plain = GpuTexture::Region(Columns(), GpuRect{2, 0, 4, 4});
    // The picture keeps its width of 12 and its coordinates up to 3. Pixels 4 to 11 now lie past
    // coordinate 1 and must hold the region's own last blue column, not the white one next to it
    // in the source.
    p->setTexture(plain);
    const auto clamped = Draw(*gl.renderer, s, 12, 4);
    seen.clear();
    for (int x = 0; x < 12; ++x)
        seen += G(clamped.pixel(x, 1)) == 255 ? 'g' : B(clamped.pixel(x, 1)) == 255 ? 'b' : '?';
    EXPECT_EQ(seen, "ggbbbbbbbbbb");
}

TEST(Renderer, RotatedRegionsShowUpright) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    // Shown 4 wide and 2 high: left half red, right half blue. Stored turned a
    // quarter anticlockwise into 2x4 pixels: shown (x, y) lies at stored (y, 3 - x).
    GpuBitmap stored(2, 4);
    // Solving sy = 3 - x gives x = 3 - sy, so stored rows 2 and 3 are the shown left half and get
    // red, rows 0 and 1 get blue.
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 2; ++sx) stored.setPixel(sx, sy, (3 - sy) < 2 ? 0xFF0000 : 0x0000FF);
    auto tex =
        GpuTexture::Region(GpuTexture::FromBitmap(std::move(stored)), GpuRect{0, 0, 2, 4}, true);
    // The rectangle is given as stored, 2 by 4, while the texture reports its size as shown, 4 by
    // 2.
    EXPECT_EQ(tex->width(), 4);
    GpuGroup s;
    s.addChild(Pic(tex, false));
    const auto out = Draw(*gl.renderer, s, 4, 2);
    // Shown (0, 0) comes from stored (0, 3), which is red, and shown (2, 0) from stored (0, 1),
    // which is blue. Without the turn the picture would be 2 wide and columns 2 and 3 would stay
    // empty.
    EXPECT_EQ(R(out.pixel(0, 0)), 255);
    EXPECT_EQ(R(out.pixel(1, 1)), 255);
    EXPECT_EQ(B(out.pixel(2, 0)), 255);
    EXPECT_EQ(B(out.pixel(3, 1)), 255);
}

TEST(Renderer, MasksArePixelAccurateAndNest) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    // A mask texture 4x4 with only its top-left 2x2 pixels opaque, scaled 4 times.
    GpuBitmap corner(4, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) corner.setPixel(x, y, 0xFFFFFF);
    auto maskTex = GpuTexture::FromBitmap(std::move(corner));
    GpuGroup s;
    auto outer = std::make_shared<GpuGroup>();
    s.addChild(outer);
    auto content = std::make_shared<GpuQuad>(16, 16, 0x00FF00);
    outer->addChild(content);
    auto mask = Pic(maskTex, false);
    mask->setScaleX(4);
    mask->setScaleY(4);
    outer->setMask(mask);  // outside the tree: in the group's coordinates
    auto out = Draw(*gl.renderer, s, 16, 16);
    // The opaque 2x2 corner scaled by 4 covers pixels 0 to 7 each way, so 7 is the last pixel
    // inside and 8 the first outside, with no soft edge between.
    EXPECT_EQ(G(out.pixel(7, 7)), 255);
    EXPECT_EQ(out.pixel(8, 7), 0u);
    EXPECT_EQ(out.pixel(7, 8), 0u);

    // A second mask inside keeps only the overlap: x 4..11.
    auto band = std::make_shared<GpuQuad>(8, 16);
    band->setX(4);
    // Set on the content, inside the group that already has a mask. The outer mask passes x 0..7
    // and the band x 4..11, so green is left at 4..7: pixel 3 fails the band and pixel 8 the outer
    // mask.
    content->setMask(band);
    out = Draw(*gl.renderer, s, 16, 16);
    EXPECT_EQ(out.pixel(3, 3), 0u);
    EXPECT_EQ(G(out.pixel(4, 3)), 255);
    EXPECT_EQ(G(out.pixel(7, 7)), 255);
    EXPECT_EQ(out.pixel(8, 3), 0u);
    // And drawing after the masks is unmasked again.
    auto after = std::make_shared<GpuQuad>(2, 2, 0xFF0000);
    // Placed outside both masks, so it would vanish if either were still in force after its group.
    after->setPosition(14, 14);
    s.addChild(after);
    out = Draw(*gl.renderer, s, 16, 16);
    EXPECT_EQ(R(out.pixel(15, 15)), 255);
}

// Touches pass a picture mask exactly where drawing does.
TEST(Renderer, APictureMaskCutsTouchesWhereItCutsDrawing) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    GpuBitmap disc(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Measured from the pixel's centre to the middle of the bitmap at (8, 8).
            const double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
            if (d <= 8) disc.setPixel(x, y, 0xFFFFFF, d <= 6 ? 255 : 127);  // a soft rim
        }
    // This pixel lies 6.5 from the middle, in the rim, where the loop gave it 127. Raising it to
    // 128 tests both sides of the threshold: it has to pass while its neighbours in the rim do
    // not.
    disc.setPixel(8, 1, 0xFFFFFF, 128);
    GpuGroup masked;
    auto content = std::make_shared<GpuQuad>(32, 32, 0x00FF00);
    masked.addChild(content);
    auto mask = Pic(GpuTexture::FromBitmap(std::move(disc)), false);
    mask->setScaleX(2);
    mask->setScaleY(2);
    mask->setVisible(false);
    masked.addChild(mask);
    masked.setMask(mask);
    const GpuBitmap out = Draw(*gl.renderer, masked, 32, 32);
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool shown = G(out.pixel(x, y)) != 0;
            drawn += shown;
            // Touches are tested at pixel centres, the points at which the renderer samples too,
            // so the two answers can be compared one to one.
            EXPECT_EQ(masked.hitTest({x + 0.5, y + 0.5}) == content.get(), shown) << x << "," << y;
        }
    // Keeps the loop from passing with everything or nothing shown. The disc within radius 6 and
    // the raised pixel are 113 mask pixels, 452 when scaled by 2; if the rim passed as well there
    // would be 832, above the limit of 824.
    EXPECT_GT(drawn, 400);
    EXPECT_LT(drawn, 32 * 32 - 200);
}

TEST(Renderer, NineSliceKeepsCornersAndStretchesTheRest) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    // 6x6: corners red (2x2), edges green, centre blue.
    GpuBitmap b(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // ex and ey mark the outer two columns and rows: both together make a corner, one
            // alone an edge, neither the centre.
            const bool ex = x < 2 || x >= 4, ey = y < 2 || y >= 4;
            b.setPixel(x, y, ex && ey ? 0xFF0000 : (ex || ey) ? 0x00FF00 : 0x0000FF);
        }
    auto slice =
        std::make_shared<GpuNineSlice>(GpuTexture::FromBitmap(std::move(b)), GpuRect{2, 2, 2, 2});
    slice->setSmoothing(false);
    // The corners stay 2x2, so the parts meet at x 2 and 18 and at y 2 and 8. The checks below sit
    // next to those lines, such as (17, 1), the last pixel of the top edge.
    slice->setSize(20, 10);
    GpuGroup s;
    s.addChild(slice);
    const auto out = Draw(*gl.renderer, s, 20, 10);
    EXPECT_EQ(R(out.pixel(1, 1)), 255);
    EXPECT_EQ(R(out.pixel(18, 8)), 255);
    EXPECT_EQ(G(out.pixel(2, 0)), 255);
    EXPECT_EQ(G(out.pixel(17, 1)), 255);
    EXPECT_EQ(G(out.pixel(0, 5)), 255);
    EXPECT_EQ(B(out.pixel(10, 5)), 255);
    EXPECT_EQ(B(out.pixel(2, 2)), 255);
    // Smaller than two corners: the corners shrink in proportion.
    slice->setSize(2, 2);
    const auto small = Draw(*gl.renderer, s, 2, 2);
    EXPECT_EQ(R(small.pixel(0, 0)), 255);
    EXPECT_EQ(R(small.pixel(1, 1)), 255);
}

// A 6x6 view in nine 2x2 blocks of their own colours, on a region of a larger
// atlas (stored upright, or turned a quarter anticlockwise: shown (x, y) at stored
// (y, 5 - x)).
std::uint32_t PartColour(int column, int row) {
    // Red tells the column and green the row, as 40, 140 or 240, so a misplaced part shows where
    // it came from: column 2, row 1 is 0xF08CC8. Blue stays at 200, which sets the parts apart
    // from the black atlas around them.
    return static_cast<std::uint32_t>((40 + 100 * column) << 16 | (40 + 100 * row) << 8 | 200);
}

std::shared_ptr<GpuTexture> NinePartsInAtlas(bool rotated) {
    GpuBitmap atlas(16, 16);
    atlas.fill(0x000000);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // When turned, the shown top-left corner (0, 0) is stored at (0, 5) of the region,
            // that is at (5, 8) of the atlas.
            const int sx = rotated ? y : x, sy = rotated ? 5 - x : y;
            atlas.setPixel(5 + sx, 3 + sy, PartColour(x / 2, y / 2));
        }
    return GpuTexture::Region(GpuTexture::FromBitmap(std::move(atlas)), GpuRect{5, 3, 6, 6},
                              rotated);
}

// The parameter says whether the region is stored turned; what is shown must be the same either
// way.
class NineSliceOnARegion : public testing::TestWithParam<bool> {};

TEST_P(NineSliceOnARegion, ShowsEachPartOfItsRegionInItsPlace) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    auto slice = std::make_shared<GpuNineSlice>(NinePartsInAtlas(GetParam()), GpuRect{2, 2, 2, 2});
    slice->setSmoothing(false);
    slice->setSize(20, 10);
    GpuGroup s;
    s.addChild(slice);
    const auto out = Draw(*gl.renderer, s, 20, 10);
    // Columns 0..2, 2..18, 18..20; rows 0..2, 2..8, 8..10.
    const int xs[3] = {1, 10, 19}, ys[3] = {1, 5, 9};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const std::uint32_t p = out.pixel(xs[column], ys[row]);
            const std::uint32_t want = PartColour(column, row);
            EXPECT_EQ(R(p), static_cast<int>(want >> 16)) << column << "," << row;
            EXPECT_EQ(G(p), static_cast<int>((want >> 8) & 0xFF)) << column << "," << row;
            EXPECT_EQ(B(p), 200) << column << "," << row;
        }
}

INSTANTIATE_TEST_SUITE_P(Stored, NineSliceOnARegion, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Rotated" : "Upright";
                         });

TEST(Renderer, ReleasedTexturesDrawNothing) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    auto tex = Solid(4, 4, 0xFF0000);
    GpuGroup s;
    s.addChild(Pic(tex));
    EXPECT_EQ(R(Draw(*gl.renderer, s, 4, 4).pixel(1, 1)), 255);
    EXPECT_EQ(tex->source()->pixels(), nullptr);  // let go after the upload
    tex->release();
    EXPECT_EQ(Draw(*gl.renderer, s, 4, 4).pixel(1, 1), 0u);
    // Counts the latest render alone: the one before it did draw.
    EXPECT_EQ(gl.renderer->drawCalls(), 0);
}

TEST(Renderer, KeptPixelsFillANewContext) {
    // Has to be on before the first upload, after which a texture otherwise lets its pixels go.
    GpuTextureSource::SetKeepPixels(true);
    auto tex = Solid(4, 4, 0x00FF00);
    GpuGroup s;
    s.addChild(Pic(tex));
    {
        HeadlessGl first;
        REQUIRE_GL(first);
        EXPECT_EQ(G(Draw(*first.renderer, s, 4, 4).pixel(1, 1)), 255);
    }
    // The first context is gone by now, with whatever was uploaded to it, so this render can only
    // succeed by uploading again from the kept pixels.
    HeadlessGl second;
    REQUIRE_GL(second);
    EXPECT_EQ(G(Draw(*second.renderer, s, 4, 4).pixel(1, 1)), 255);
    // The switch is static and would outlast this test; the released-texture test above relies on
    // pixels being dropped.
    GpuTextureSource::SetKeepPixels(false);
}

TEST(Renderer, TextIsTintedGlyphs) {
    HeadlessGl gl;
    REQUIRE_GL(gl);
    // Solid white glyphs turn letters into filled blocks, and white multiplied by a tint is the
    // tint itself.
    GpuBitmap glyphs(8, 8);
    glyphs.fill(0xFFFFFF);
    std::string error;
    auto font = GpuBitmapFont::Parse(
        R"(<font><info face="F" size="8"/><common lineHeight="8" base="8"/><chars>
           <char id="73" x="0" y="0" width="4" height="8" xoffset="0" yoffset="0" xadvance="4"/>
           </chars></font>)",
        GpuTexture::FromBitmap(std::move(glyphs)), error);
    ASSERT_NE(font, nullptr) << error;
    GpuFontRegistry::Register("F8", font);
    GpuGroup s;
    // Character 73 is I, 4 wide with an advance of 4. At the font's own size of 8, two of them
    // fill the 8x8 label exactly. The label finds its font by the registered name F8, not by the
    // face name F.
    s.addChild(std::make_shared<GpuTextLabel>(8, 8, "II", "F8", 8, 0xFF8000));
    const auto out = Draw(*gl.renderer, s, 8, 8);
    // The far corner belongs to the second glyph, so this also checks the advance.
    EXPECT_EQ(out.pixel(7, 7), 0xFF8000FFu);
    EXPECT_EQ(gl.renderer->drawCalls(), 1);
    GpuFontRegistry::Clear();
}

}  // namespace
