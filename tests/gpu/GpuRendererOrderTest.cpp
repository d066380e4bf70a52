#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "HeadlessGl.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRenderTarget.h"
#include "platform/gpu/GpuTextLabel.h"

// Batches merged across paint order must show what painting every object in turn
// shows: each scene here is drawn once by the renderer and once object by object
// (one drawing per object into a render target, where nothing can be reordered), and
// the two must agree to the bit.

using namespace tulvane::platform::gpu;

namespace {

constexpr int kW = 48, kH = 24;

std::shared_ptr<GpuTexture> Solid(int w, int h, std::uint32_t rgb, std::uint8_t alpha = 255) {
    GpuBitmap b(w, h);
    b.fill(rgb, alpha);
    return GpuTexture::FromBitmap(std::move(b));
}

// Two "atlases", each with two regions of its own colour, and a half-transparent one.
struct Atlases {
    std::shared_ptr<GpuTexture> red = Solid(16, 16, 0xFF0000);
    std::shared_ptr<GpuTexture> blue = Solid(16, 16, 0x0000FF);
    std::shared_ptr<GpuTexture> a1 = GpuTexture::Region(red, GpuRect{0, 0, 8, 8});
    std::shared_ptr<GpuTexture> a2 = GpuTexture::Region(red, GpuRect{8, 8, 8, 8});
    std::shared_ptr<GpuTexture> b1 = GpuTexture::Region(blue, GpuRect{0, 0, 8, 8});
    std::shared_ptr<GpuTexture> b2 = GpuTexture::Region(blue, GpuRect{8, 0, 8, 8});
    std::shared_ptr<GpuTexture> glass = Solid(8, 8, 0x00FF00, 128);
};

std::shared_ptr<GpuPicture> Pic(GpuGroup& into, const std::shared_ptr<GpuTexture>& t, double x,
                                double y) {
    auto p = std::make_shared<GpuPicture>(t);
    p->setSmoothing(false);
    p->setPosition(x, y);
    into.addChild(p);
    return p;
}

GpuBitmap Draw(GpuRenderer& r, const GpuNode& node) {
    return r.renderToBitmap(node, GpuMatrix::Identity(), kW, kH, 0, 0);
}

// Every object that draws, one drawing each, in paint order.
void PaintEach(GpuRenderTarget& target, const GpuNode& node, const GpuMatrix& toScene,
               double alpha) {
    if (!node.visible()) return;
    if (const auto* group = dynamic_cast<const GpuGroup*>(&node)) {
        for (const auto& child : group->children())
            PaintEach(target, *child, toScene * child->transformationMatrix(),
                      alpha * node.alpha());
        return;
    }
    ASSERT_TRUE(target.draw(node, &toScene, alpha));
}

GpuBitmap PaintedInTurn(GpuRenderer& r, const GpuGroup& scene) {
    auto target = GpuRenderTarget::Create(kW, kH);
    for (const auto& child : scene.children())
        PaintEach(*target, *child, child->transformationMatrix(), scene.alpha());
    GpuGroup shown;
    auto p = std::make_shared<GpuPicture>(target);
    p->setSmoothing(false);
    shown.addChild(p);
    return Draw(r, shown);
}

int Differences(const GpuBitmap& got, const GpuBitmap& want, std::string& where) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (got.pixel(x, y) == want.pixel(x, y)) continue;
            if (n++ == 0) {
                char line[96];
                std::snprintf(line, sizeof line, "first at %d,%d: %08x, painted in turn %08x", x, y,
                              got.pixel(x, y), want.pixel(x, y));
                where = line;
            }
        }
    return n;
}

struct OrderCase {
    const char* what;
    std::function<void(GpuGroup&, Atlases&)> build;
    int drawCalls;
};

class RendererOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(RendererOrder, ShowsWhatPaintingInTurnShows) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Atlases t;
    GpuGroup scene;
    GetParam().build(scene, t);
    const GpuBitmap batched = Draw(*gl.renderer, scene);
    const int calls = gl.renderer->drawCalls();
    std::string where;
    EXPECT_EQ(Differences(batched, PaintedInTurn(*gl.renderer, scene), where), 0)
        << GetParam().what << ": " << where;
    EXPECT_EQ(calls, GetParam().drawCalls) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererOrder,
    testing::Values(
        OrderCase{"two atlases interleaved, apart: one call each",
                  [](GpuGroup& s, Atlases& t) {
                      for (int i = 0; i < 4; ++i) {
                          Pic(s, i % 2 ? t.a1 : t.a2, i * 12, 0);
                          Pic(s, i % 2 ? t.b1 : t.b2, i * 12, 12);
                      }
                  },
                  2},
        OrderCase{"two atlases interleaved, each on the one before: paint order",
                  [](GpuGroup& s, Atlases& t) {
                      for (int i = 0; i < 4; ++i) Pic(s, i % 2 ? t.b1 : t.a1, i * 5, i % 2);
                  },
                  4},
        OrderCase{"a picture on another atlas's: its whole batch goes above that one",
                  [](GpuGroup& s, Atlases& t) {
                      Pic(s, t.a1, 0, 0);
                      Pic(s, t.b1, 20, 0);  // apart from the first red one...
                      Pic(s, t.glass, 40, 0);
                      Pic(s, t.a2, 24, 4);  // ...and under this one
                  },
                  3},
        OrderCase{"a nine-slice that reaches over a later batch is drawn above it",
                  [](GpuGroup& s, Atlases& t) {
                      Pic(s, t.a1, 0, 0);
                      Pic(s, t.b1, 30, 4);
                      // Its first parts are clear of the blue picture, its last lie on it.
                      auto slice = std::make_shared<GpuNineSlice>(t.a1, GpuRect{2, 2, 4, 4});
                      slice->setSmoothing(false);
                      slice->setSize(30, 12);
                      slice->setPosition(12, 0);
                      s.addChild(slice);
                  },
                  2},
        OrderCase{
            "half-transparent layers of both atlases keep their order where they cross",
            [](GpuGroup& s, Atlases& t) {
                for (int i = 0; i < 6; ++i) {
                    auto p = Pic(s, i % 3 == 2 ? t.glass : i % 2 ? t.b1 : t.a1, i * 4, (i % 2) * 3);
                    p->setAlpha(0.6);
                }
                // Apart from the rest: they join batches of their atlas already there.
                Pic(s, t.a2, 40, 14)->setAlpha(0.5);
                Pic(s, t.b2, 30, 14)->setAlpha(0.5);
            },
            6},
        OrderCase{"plain quads go with any atlas but keep their place where they overlap",
                  [](GpuGroup& s, Atlases& t) {
                      Pic(s, t.a1, 0, 0);
                      s.addChild(std::make_shared<GpuQuad>(6, 6, 0xFFFF00))->setPosition(4, 4);
                      Pic(s, t.b1, 6, 6);
                      s.addChild(std::make_shared<GpuQuad>(6, 6, 0xFF00FF))->setPosition(10, 10);
                      Pic(s, t.a2, 30, 0);
                  },
                  2},
        OrderCase{"objects in turned and nested groups are judged where they land",
                  [](GpuGroup& s, Atlases& t) {
                      Pic(s, t.a1, 0, 0);
                      // A blue square turned by 45 degrees about its centre (16, 8): it
                      // reaches out to x 21.66, beyond where it would end upright (20).
                      auto g = std::make_shared<GpuGroup>();
                      g->setPosition(8, 4);
                      s.addChild(g);
                      auto turned = Pic(*g, t.b1, 8, 4);
                      turned->setPivot(4, 4);
                      turned->setRotation(0.7853981633974483);
                      // On the turned corner: above it. Apart: with the first red.
                      Pic(s, t.a2, 20.5, 6);
                      Pic(s, t.a2, 40, 14);
                  },
                  2}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Many small pictures of three textures at random places, sizes, turns and alphas in
// nested groups.
TEST(RendererOrder, RandomScreensShowWhatPaintingInTurnShows) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Atlases t;
    const std::shared_ptr<GpuTexture> textures[5] = {t.a1, t.a2, t.b1, t.b2, t.glass};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        GpuGroup scene;
        int objects = 0;
        for (int g = 0; g < 4; ++g) {
            auto group = std::make_shared<GpuGroup>();
            group->setPosition(unit(rng) * kW, unit(rng) * kH);
            group->setRotation(unit(rng) < 0.3 ? unit(rng) : 0);
            scene.addChild(group);
            for (int i = 0; i < 15; ++i, ++objects) {
                auto p = Pic(*group, textures[rng() % 5], unit(rng) * 30 - 15, unit(rng) * 20 - 10);
                p->setScaleX(0.3 + unit(rng));
                p->setScaleY(0.3 + unit(rng));
                if (unit(rng) < 0.2) p->setRotation(unit(rng) * 3);
                if (unit(rng) < 0.3) p->setAlpha(0.4 + unit(rng) / 2);
            }
        }
        const GpuBitmap batched = Draw(*gl.renderer, scene);
        const int calls = gl.renderer->drawCalls();
        std::string where;
        EXPECT_EQ(Differences(batched, PaintedInTurn(*gl.renderer, scene), where), 0)
            << "seed " << seed << ": " << where;
        EXPECT_LT(calls, objects) << "seed " << seed;
    }
}

// Channels of a premultiplied pixel.
int R(std::uint32_t p) {
    return static_cast<int>(p >> 24);
}
int B(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}

// A group masked to the columns [from, to) of the scene, holding one red picture
// stretched over [left, right).
std::shared_ptr<GpuGroup> MaskedRed(GpuGroup& into, Atlases& t, double from, double to, double left,
                                    double right) {
    auto g = std::make_shared<GpuGroup>();
    auto content = Pic(*g, t.a1, left, 0);
    content->setScaleX((right - left) / 8);
    auto mask = std::make_shared<GpuQuad>(to - from, kH);
    mask->setX(from);
    g->setMask(mask);
    into.addChild(g);
    return g;
}

// What the renderer drew in each column of row 2: r, b, or . for nothing.
std::string Columns(const GpuBitmap& b) {
    std::string out;
    for (int x = 0; x < kW; ++x) {
        const auto p = b.pixel(x, 2);
        out += R(p) == 255 ? 'r' : B(p) == 255 ? 'b' : p == 0 ? '.' : '?';
    }
    return out;
}

TEST(RendererOrder, MaskedContentStaysInsideAndOtherContentStaysOut) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    // The masks here are rectangles: the stencil's way, whose order this is about.
    gl.renderer->clipRectMasks(false);
    Atlases t;
    {
        // Red before the mask, red inside it (cut to 8..16), red after it: those outside
        // share one call across the mask, the masked one stays cut.
        GpuGroup s;
        Pic(s, t.a1, 0, 0);
        MaskedRed(s, t, 8, 16, 8, 24);
        Pic(s, t.a2, 24, 0);
        EXPECT_EQ(Columns(Draw(*gl.renderer, s)),
                  "rrrrrrrrrrrrrrrr........rrrrrrrr................");
        EXPECT_EQ(gl.renderer->drawCalls(), 4);  // outside, mask in, inside, mask out
    }
    {
        // Blue after the mask, on top of the masked red: above it. The blue before the
        // mask lies apart, so it goes above the mask too, in one call.
        GpuGroup s;
        Pic(s, t.b1, 40, 0);
        MaskedRed(s, t, 0, 16, 0, 16);
        Pic(s, t.b2, 4, 0);
        EXPECT_EQ(Columns(Draw(*gl.renderer, s)),
                  "rrrrbbbbbbbbrrrr........................bbbbbbbb");
        EXPECT_EQ(gl.renderer->drawCalls(), 4);
        // Blue before the mask under the masked red: below it, the later blue above.
        GpuGroup under;
        Pic(under, t.b1, 8, 0);
        MaskedRed(under, t, 0, 16, 0, 16);
        Pic(under, t.b2, 12, 0);
        EXPECT_EQ(Columns(Draw(*gl.renderer, under)),
                  "rrrrrrrrrrrrbbbbbbbb............................");
        EXPECT_EQ(gl.renderer->drawCalls(), 5);
    }
    {
        // Two masks side by side, their content apart: each keeps its own stencil.
        GpuGroup s;
        MaskedRed(s, t, 0, 8, 0, 12);
        MaskedRed(s, t, 16, 24, 16, 28);
        EXPECT_EQ(Columns(Draw(*gl.renderer, s)),
                  "rrrrrrrr........rrrrrrrr........................");
    }
    {
        // Inside an outer mask (0..32), an inner one (8..16): the outer content after the
        // inner mask joins the outer content before it, and stays cut by the outer mask.
        GpuGroup s;
        auto outer = std::make_shared<GpuGroup>();
        Pic(*outer, t.b1, 0, 0);
        MaskedRed(*outer, t, 8, 16, 8, 24);
        Pic(*outer, t.b2, 28, 0);
        auto mask = std::make_shared<GpuQuad>(32, kH);
        outer->setMask(mask);
        s.addChild(outer);
        EXPECT_EQ(Columns(Draw(*gl.renderer, s)),
                  "bbbbbbbbrrrrrrrr............bbbb................");
        // Outer in, blue, inner in, red, inner out, outer out.
        EXPECT_EQ(gl.renderer->drawCalls(), 6);
    }
}

TEST(RendererOrder, TextAboveAnotherAtlasStaysAbove) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Atlases t;
    GpuBitmap glyphs(8, 8);
    glyphs.fill(0xFFFFFF);
    std::string error;
    auto font = GpuBitmapFont::Parse(
        R"(<font><info face="F" size="8"/><common lineHeight="8" base="8"/><chars>
           <char id="73" x="0" y="0" width="4" height="8" xoffset="0" yoffset="0" xadvance="5"/>
           </chars></font>)",
        GpuTexture::FromBitmap(std::move(glyphs)), error);
    ASSERT_NE(font, nullptr) << error;
    GpuFontRegistry::Register("F8", font);
    GpuGroup s;
    // A label, a badge of the other atlas, a label on the badge, and a label apart: the
    // badge goes first, all the text above it.
    s.addChild(std::make_shared<GpuTextLabel>(20, 8, "III", "F8", 8, 0x00FF00));
    Pic(s, t.b1, 20, 0);
    s.addChild(std::make_shared<GpuTextLabel>(20, 8, "I", "F8", 8, 0xFFFFFF))->setX(22);
    s.addChild(std::make_shared<GpuTextLabel>(20, 8, "II", "F8", 8, 0x00FF00))->setPosition(0, 12);
    const GpuBitmap out = Draw(*gl.renderer, s);
    EXPECT_EQ(out.pixel(23, 3), 0xFFFFFFFFu) << "the label on the badge";
    EXPECT_EQ(out.pixel(27, 3), 0x0000FFFFu);
    EXPECT_EQ(out.pixel(6, 14), 0x00FF00FFu);
    EXPECT_EQ(gl.renderer->drawCalls(), 2);
    GpuFontRegistry::Clear();
}

}  // namespace

namespace {

// More vertices than 16-bit indices reach: the batch is drawn in parts, each from
// its own first vertex on.
TEST(RendererOrder, DrawingsPastSixteenBitIndicesDrawInParts) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    GpuBitmap two(2, 1);
    two.setPixel(0, 0, 0xFF0000);
    two.setPixel(1, 0, 0x00FF00);
    const auto both = GpuTexture::FromBitmap(std::move(two));
    const auto red = GpuTexture::Region(both, GpuRect{0, 0, 1, 1});
    const auto green = GpuTexture::Region(both, GpuRect{1, 0, 1, 1});
    GpuGroup s;
    for (int i = 0; i < 20000; ++i) {
        auto p = Pic(s, red, 0, 0);
        p->setScaleX(kW);
        p->setScaleY(kH);
    }
    Pic(s, green, kW - 1, kH - 1);
    const GpuBitmap out = Draw(*gl.renderer, s);
    EXPECT_EQ(gl.renderer->drawCalls(), 2);
    EXPECT_EQ(out.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(kW - 1, kH - 1), 0x00FF00FFu);
    EXPECT_EQ(out.pixel(kW - 2, kH - 1), 0xFF0000FFu);
}

}  // namespace
