/*
 * Draws a small scene with an overlay over it into an offscreen surface and compares the pixels
 * read back. One renderer and one overlay pass draw the scene twice, then twice more after the
 * card has moved. A new renderer and a new pass then draw an equal scene once, and their picture
 * is what the moved frames must match. Any state carried over wrongly from earlier frames would
 * show up as a difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "HeadlessGl.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuOverlayPass.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"

// The overlay is drawn with state of its own between two frames of the renderer, and
// the renderer shows an unchanged frame again from its buffers as they are: what the
// overlay leaves behind must change neither the frames nor the overlay over them.

using namespace tulvane::platform::gpu;

namespace {

constexpr int kW = 32, kH = 24;

struct Scene {
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    std::shared_ptr<GpuGroup> card = std::make_shared<GpuGroup>();
};

Scene Build() {
    Scene s;
    s.root->resize(kW, kH);
    s.root->setClearColor(0x102030);
    s.root->addChild(std::make_shared<GpuQuad>(kW, kH, 0x204060));
    GpuBitmap b(4, 4);
    // The factor grows from 1 to 16, so each of the 16 pixels gets a colour of its own and a
    // shifted or mirrored picture would be noticed.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) b.setPixel(x, y, 0x3F1F7u * (x + 4 * y + 1) & 0xFFFFFF, 255);
    auto picture = std::make_shared<GpuPicture>(GpuTexture::FromBitmap(std::move(b)));
    picture->setScaleX(3);
    picture->setScaleY(2);
    s.card->addChild(picture);
    s.card->addChild(std::make_shared<GpuQuad>(6, 4, 0xC08000));
    // The card's picture, 12x8 after scaling, covers rows 6 to 13. The overlay's covered half
    // starts at row 12, so the card is seen both bare and through the overlay.
    s.card->setPosition(4, 6);
    s.root->addChild(s.card);
    return s;
}

// Blue, green, red, alpha, premultiplied: clear above, half covered below.
struct Overlay {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kW * kH * 4, 0);
    GpuOverlayFrame frame;

    Overlay() {
        for (int y = kH / 2; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint8_t* p = pixels.data() + (y * kW + x) * 4;
                p[0] = 0x10;
                p[1] = 0x40;
                // Red goes up to 31 * 4 = 124, below the alpha of 128, as a premultiplied colour
                // must not exceed its alpha.
                p[2] = static_cast<std::uint8_t>(x * 4);
                p[3] = 0x80;
            }
        // The frame points into this object's own pixels, so it is good only while they live, and
        // a copied Overlay would still point to the bytes of the first.
        frame = GpuOverlayFrame{kW, kH, kW * 4, pixels.data(), 1};
    }
};

std::vector<std::uint8_t> Shown(GpuRenderer& renderer, GpuOverlayPass& pass, HeadlessGl& gl,
                                const GpuRoot& root, const Overlay& overlay) {
    const unsigned framebuffer = gl.surface->framebuffer();
    // The scene has to come first, since the overlay blends with what is already in the
    // framebuffer.
    renderer.renderRoot(root, framebuffer, kW, kH, GpuRect{0, 0, kW, kH});
    EXPECT_TRUE(pass.draw(overlay.frame, framebuffer, kW, kH));
    return gl.surface->readPixels();
}

TEST(OverlayPass, FramesShownAgainAndDrawnAfterAChangeMatchFreshDrawings) {
    HeadlessGl gl;
    REQUIRE_GL(gl, kW, kH);
    const Overlay overlay;
    Scene kept = Build();
    GpuOverlayPass pass;
    // Drawn once without the overlay, to prove below that the overlay changes the picture at all.
    gl.renderer->renderRoot(*kept.root, gl.surface->framebuffer(), kW, kH, GpuRect{0, 0, kW, kH});
    const auto bare = gl.surface->readPixels();
    const auto first = Shown(*gl.renderer, pass, gl, *kept.root, overlay);
    EXPECT_NE(first, bare) << "the overlay shows";
    const auto again = Shown(*gl.renderer, pass, gl, *kept.root, overlay);
    // Without this check the test could pass with every object drawn anew, and the reuse of
    // buffers would go untested.
    EXPECT_GT(gl.renderer->keptObjects(), 0) << "the frame is shown again as it was";
    EXPECT_EQ(again, first);

    kept.card->setX(14);
    const auto moved = Shown(*gl.renderer, pass, gl, *kept.root, overlay);
    const auto movedAgain = Shown(*gl.renderer, pass, gl, *kept.root, overlay);

    Scene fresh = Build();
    fresh.card->setX(14);
    std::string error;
    // The new renderer draws into the same surface but shares no buffers with the first, so
    // nothing kept from earlier frames can reach its picture.
    auto renderer = GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    GpuOverlayPass freshPass;
    const auto want = Shown(*renderer, freshPass, gl, *fresh.root, overlay);
    // If the move had no effect, the comparisons after it would prove little.
    EXPECT_NE(moved, first) << "the change shows";
    EXPECT_EQ(moved, want);
    EXPECT_EQ(movedAgain, want);
}

}  // namespace
