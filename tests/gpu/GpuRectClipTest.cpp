#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeadlessGl.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"

// Masks that are plain rectangles cut their content on the CPU; every other mask, and
// content that is turned, goes through the stencil. Both ways must show the same pixels:
// each case builds a scene twice, draws one with rectangles cut and one with every mask
// through the stencil, changes both alike frame after frame (each frame drawn from what
// the one before kept, where it can) and compares the frames pixel by pixel: the same
// pixels covered, in the same texels' colours. A cut quad's texture coordinates are the
// same ones, interpolated from other corners, so linear sampling may round a channel
// the other way (by one); pictures sampled at the nearest texel are sized so that no
// pixel centre falls exactly on an edge between texels, where either way may pick
// either texel, as any other corners would.

using namespace tulvane::platform::gpu;

namespace {

constexpr int kW = 64, kH = 48;

using TexturePtr = std::shared_ptr<GpuTexture>;

// Texels that all differ, so that a texture coordinate off by a texel shows.
TexturePtr Gradient(int w, int h, bool holed = false) {
    GpuBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       static_cast<std::uint32_t>((x * 255 / (w - 1)) << 16 |
                                                  (y * 255 / (h - 1)) << 8 | ((x + y) * 37 & 0xFF)),
                       holed && x == w - 1 && y == h - 1 ? 0 : 255);
    return GpuTexture::FromBitmap(std::move(b));
}

// A kind that draws in a way of its own: two quads of two textures in one list, and a
// quad of its own through addQuad, with texture coordinates of its own.
class TwoTextures : public GpuNode {
public:
    TwoTextures(TexturePtr a, TexturePtr b) : a_(std::move(a)), b_(std::move(b)) {}
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override {
        quads_.restart(1, 0xFFFFFF, true);
        quads_.add(GpuRect{0, 0, 14.5, 9}, a_.get());
        quads_.add(GpuRect{10, 6, 9, 12.25}, b_.get());
        renderer.addQuads(state, quads_);
        const GpuPoint uv[4] = {{0.1, 0.2}, {0.9, 0.2}, {0.1, 0.7}, {0.9, 0.7}};
        renderer.addQuad(state, GpuRect{-4.1, 12.2, 16.3, 7.1}, 0xFFFFFF, b_.get(), uv, false);
    }

private:
    TexturePtr a_, b_;
    mutable GpuQuadList quads_;
};

// A tree and the changes made to it between its frames.
struct Scene {
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    TexturePtr photo = Gradient(16, 16), other = Gradient(8, 12), holed = Gradient(8, 8, true);
    std::vector<std::function<void()>> steps;

    Scene() {
        root->resize(kW, kH);
        root->setClearColor(0x203040);
    }
    std::shared_ptr<GpuPicture> pic(GpuGroup& into, const TexturePtr& t, double x, double y,
                                    double w, double h, bool smooth = true) {
        auto p = std::make_shared<GpuPicture>(t);
        p->setPosition(x, y);
        p->setScaleX(w / t->width());
        p->setScaleY(h / t->height());
        p->setSmoothing(smooth);
        into.addChild(p);
        return p;
    }
    std::shared_ptr<GpuGroup> group(GpuGroup& into, double x, double y) {
        auto g = std::make_shared<GpuGroup>();
        g->setPosition(x, y);
        into.addChild(g);
        return g;
    }
    // A rectangle mask as a child of `of`, hidden (as layouts have them).
    std::shared_ptr<GpuQuad> maskIn(GpuGroup& of, double x, double y, double w, double h) {
        auto m = std::make_shared<GpuQuad>(w, h);
        m->setPosition(x, y);
        m->setVisible(false);
        of.addChild(m);
        of.setMask(m);
        return m;
    }
    // Quads across each edge and each corner of the rectangle, one inside and one outside.
    void around(GpuGroup& into, double x, double y, double w, double h) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                pic(into, i == j ? photo : other, x - 4.6 + i * (w / 2), y - 3.1 + j * (h / 2),
                    10.7, 7.7, (i + j) % 2 == 0);
        pic(into, photo, x + w + 3, y, 6, 6);
        auto frame = std::make_shared<GpuNineSlice>(photo, GpuRect{4, 4, 8, 8});
        frame->setSize(w + 6.6, 9.2);
        frame->setPosition(x - 3.3, y + h / 3);
        into.addChild(frame);
    }
};

struct Case {
    const char* what;
    std::function<void(Scene&)> build;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

std::vector<std::uint8_t> Frame(GpuRenderer& renderer, HeadlessGl& gl, const GpuRoot& root) {
    renderer.renderRoot(root, gl.surface->framebuffer(), kW, kH, GpuRect{0, 0, kW, kH});
    return gl.surface->readPixels();
}

// The first pixel where a channel differs by more than `slack`, or "none".
std::string FirstDifference(const std::vector<std::uint8_t>& got,
                            const std::vector<std::uint8_t>& want, int slack = 0) {
    if (got.size() != want.size()) return "sizes differ";
    for (std::size_t i = 0; i < got.size(); i += 4) {
        if (std::equal(got.begin() + i, got.begin() + i + 4, want.begin() + i,
                       [slack](int a, int b) { return std::abs(a - b) <= slack; }))
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "first at %zu,%zu: %02x%02x%02x, stencil %02x%02x%02x",
                      i / 4 % kW, i / 4 / kW, got[i], got[i + 1], got[i + 2], want[i], want[i + 1],
                      want[i + 2]);
        return line;
    }
    return "none";
}

class RectClip : public testing::TestWithParam<Case> {};

TEST_P(RectClip, ShowsWhatTheStencilShows) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    std::string error;
    auto stencil = GpuRenderer::Create(error);
    ASSERT_NE(stencil, nullptr) << error;
    stencil->clipRectMasks(false);
    Scene cut, masked;
    GetParam().build(cut);
    GetParam().build(masked);
    const auto clear = Frame(*stencil, gl, *Scene().root);
    for (std::size_t step = 0; step <= cut.steps.size(); ++step) {
        if (step > 0) {
            cut.steps[step - 1]();
            masked.steps[step - 1]();
        }
        // Twice: afresh, then from the record.
        for (int again = 0; again < 2; ++again) {
            const auto got = Frame(*gl.renderer, gl, *cut.root);
            const auto want = Frame(*stencil, gl, *masked.root);
            EXPECT_TRUE(want != clear) << "the scene shows";
            EXPECT_EQ(FirstDifference(got, want, 1), "none")
                << GetParam().what << ", after step " << step << (again ? ", again" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RectClip,
    testing::Values(Case{"edges at fractional coordinates",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             s.maskIn(*g, 9.3, 7.6, 40.45, 27.7);
                             s.around(*g, 9.3, 7.6, 40.45, 27.7);
                         }},
                    Case{"a scaled and mirrored group, a mask outside the tree",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 50.5, 3.2);
                             g->setScaleX(-1.37);
                             g->setScaleY(0.83);
                             s.around(*g, 4.1, 6.2, 25.3, 31.1);
                             auto m = std::make_shared<GpuQuad>(25.3, 31.1);
                             m->setPosition(4.1, 6.2);
                             g->setMask(m);
                         }},
                    Case{"a picture mask that covers everywhere, and one that does not",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             auto mask = s.pic(*g, s.photo, 6.5, 5.5, 30.2, 20.1);
                             mask->setVisible(false);
                             g->setMask(mask);
                             s.around(*g, 6.5, 5.5, 30.2, 20.1);
                             auto h = s.group(*s.root, 30, 20);
                             auto shaped = s.pic(*h, s.holed, 2.5, 3.5, 24, 24, false);
                             shaped->setVisible(false);
                             h->setMask(shaped);
                             s.around(*h, 2.5, 3.5, 24, 24);
                         }},
                    Case{"nested masks",
                         [](Scene& s) {
                             auto outer = s.group(*s.root, 2, 1);
                             s.maskIn(*outer, 4.4, 3.3, 44.2, 36.1);
                             s.pic(*outer, s.photo, 0, 0, 60, 8);
                             auto inner = s.group(*outer, 20.5, 10);
                             s.maskIn(*inner, -3.7, 2.2, 40.6, 18.8);
                             s.around(*inner, -3.7, 2.2, 40.6, 18.8);
                             // A shaped mask inside the rectangles, and a rectangle inside it.
                             auto shaped = s.group(*outer, 0, 20);
                             auto shape = s.pic(*shaped, s.holed, 0, 0, 24, 24, false);
                             shape->setVisible(false);
                             shaped->setMask(shape);
                             s.pic(*shaped, s.other, -6, 4, 40, 10);
                             auto innermost = s.group(*shaped, 3, 10);
                             s.maskIn(*innermost, 0.5, 0.5, 10.1, 30);
                             s.around(*innermost, 0.5, 0.5, 10.1, 30);
                             // Rectangles that miss each other let nothing through.
                             auto apart = s.group(*outer, 0, 0);
                             s.maskIn(*apart, 50, 0, 10, 10);
                             s.pic(*apart, s.photo, 0, 0, 64, 48);
                         }},
                    Case{"a scrolling list under a still mask",
                         [](Scene& s) {
                             auto list = s.group(*s.root, 3, 4);
                             s.maskIn(*list, 0, 0.5, 50, 38.3);
                             auto rows = s.group(*list, 0, 0);
                             for (int r = 0; r < 12; ++r) {
                                 auto row = s.group(*rows, 1, r * 9.4);
                                 s.pic(*row, s.other, 0, 0, 48, 8.5);
                                 s.pic(*row, s.photo, 2.5, 1.25, 6, 6, r % 2 == 0);
                                 s.pic(*row, s.photo, 40, 2, 12.5, 5);
                             }
                             for (int k = 1; k <= 8; ++k)
                                 s.steps.push_back([rows, k] { rows->setY(-k * 3.3); });
                             s.steps.push_back([rows] { rows->setX(20.25); });
                         }},
                    Case{"the mask moves over still content",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             auto m = s.maskIn(*g, 8.5, 6.5, 30, 20);
                             s.around(*g, 8.5, 6.5, 30, 20);
                             for (int k = 1; k <= 5; ++k)
                                 s.steps.push_back(
                                     [m, k] { m->setPosition(8.5 + k * 2.7, 6.5 - k * 1.1); });
                             s.steps.push_back([m] { m->setScaleX(0.4); });
                         }},
                    Case{"content moves under a still mask",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             s.maskIn(*g, 10.5, 8.25, 36, 26);
                             auto content = s.group(*g, 0, 0);
                             s.around(*content, 10.5, 8.25, 36, 26);
                             auto lone = s.pic(*g, s.photo, 20, 15, 8, 8);
                             for (int k = 1; k <= 5; ++k)
                                 s.steps.push_back([content, lone, k] {
                                     content->setPosition(k * 1.9, -k * 1.3);
                                     lone->setX(20 + k * 5.5);
                                 });
                             // Gone outside altogether, and back.
                             s.steps.push_back([lone] { lone->setX(60); });
                             s.steps.push_back([lone] { lone->setX(30); });
                         }},
                    Case{"content fading under a still mask, then moving",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             s.maskIn(*g, 7.5, 5.25, 34, 24);
                             auto content = s.group(*g, 0, 0);
                             s.around(*content, 7.5, 5.25, 34, 24);
                             s.pic(*g, s.photo, 60, 2, 6, 6);  // wholly outside
                             for (int k = 1; k <= 3; ++k)
                                 s.steps.push_back([g, k] { g->setAlpha(1 - k * 0.25); });
                             s.steps.push_back([content] { content->setX(2.5); });
                             s.steps.push_back([g] { g->setAlpha(1); });
                         }},
                    Case{"turned content inside takes the stencil",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             s.maskIn(*g, 8.5, 6.5, 40, 30);
                             s.pic(*g, s.other, 0, 0, 30, 20);
                             auto across = s.pic(*g, s.photo, 30, 0, 20, 14);
                             across->setRotation(0.4);
                             auto inside = s.pic(*g, s.photo, 20, 16, 8, 8);
                             inside->setRotation(-0.3);
                             s.pic(*g, s.other, 35, 25, 20, 20);
                             s.steps.push_back([across] { across->setRotation(0); });
                             s.steps.push_back([g] { g->setRotation(0.1); });
                             s.steps.push_back([g] { g->setRotation(0); });
                         }},
                    Case{"a kind of its own, two textures in one list",
                         [](Scene& s) {
                             auto g = s.group(*s.root, 0, 0);
                             s.maskIn(*g, 6.5, 5.3, 20.2, 17.9);
                             auto own = std::make_shared<TwoTextures>(s.photo, s.other);
                             own->setPosition(3, 2);
                             g->addChild(own);
                             auto turned = std::make_shared<TwoTextures>(s.other, s.photo);
                             turned->setPosition(30, 10);
                             turned->setRotation(0.5);
                             g->addChild(turned);
                             s.steps.push_back([own] { own->setPosition(9.5, 8.75); });
                         }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The rectangle's cut adds no draw calls: masked content of the texture around it goes
// in their call, where the stencil takes a write, a call of its own and a removal.
TEST(RectClip, AddsNoDrawCalls) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Scene s;
    s.pic(*s.root, s.photo, 0, 0, 10, 10);
    auto list = s.group(*s.root, 10, 0);
    s.maskIn(*list, 0, 0, 30, 20);
    for (int i = 0; i < 5; ++i) s.pic(*list, s.photo, i * 7.5, 3, 7, 7);
    s.pic(*s.root, s.photo, 50, 0, 10, 10);
    Frame(*gl.renderer, gl, *s.root);
    EXPECT_EQ(gl.renderer->drawCalls(), 1);
    gl.renderer->clipRectMasks(false);
    Frame(*gl.renderer, gl, *s.root);
    EXPECT_EQ(gl.renderer->drawCalls(), 4);
}

// Drawings into bitmaps cut the same way.
TEST(RectClip, BitmapsShowWhatTheStencilShows) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Scene s;
    auto g = s.group(*s.root, 0, 0);
    s.maskIn(*g, 7.5, 5.25, 33.3, 22.2);
    s.around(*g, 7.5, 5.25, 33.3, 22.2);
    const GpuMatrix place{1.1, 0, 0, 0.9, 1.5, 2.5};
    const GpuBitmap got = gl.renderer->renderToBitmap(*s.root, place, kW, kH, 0x102030, 1);
    gl.renderer->clipRectMasks(false);
    const GpuBitmap want = gl.renderer->renderToBitmap(*s.root, place, kW, kH, 0x102030, 1);
    ASSERT_EQ(got.width(), want.width());
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) differ += got.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differ, 0);
}

// Frames go to two pairs of buffers in turn, each sent only what changed since its
// frame: a frame with fewer vertices than the one before must still get what changed
// below its end (the frame before wrote beyond it).
TEST(RectClip, AFrameShorterThanTheOneBeforeGetsItsChanges) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    Scene kept, fresh;
    for (Scene* s : {&kept, &fresh})
        for (int i = 0; i < 6; ++i) s->pic(*s->root, s->photo, i * 10, 4, 8, 8);
    Frame(*gl.renderer, gl, *kept.root);
    kept.root->childAt(0)->setY(20);
    auto extra = kept.pic(*kept.root, kept.other, 10, 30, 8, 8);
    Frame(*gl.renderer, gl, *kept.root);
    kept.root->removeChild(extra.get());
    const auto got = Frame(*gl.renderer, gl, *kept.root);
    fresh.root->childAt(0)->setY(20);
    std::string error;
    auto renderer = GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    const auto want = Frame(*renderer, gl, *fresh.root);
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
}

}  // namespace
