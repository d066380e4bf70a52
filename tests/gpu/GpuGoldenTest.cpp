#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "GoldenScene.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane::platform;
using namespace tulvane::platform::gpu;

namespace {

// Channel tolerance for the renderer's 8-bit blending; and the share of pixels that
// may differ more, for ties where a turned or skewed edge or texel boundary passes
// exactly through a pixel centre.
constexpr int kTolerance = 3;
constexpr double kMaxMismatchShare = 0.002;

void ExpectMatchesReference(const std::vector<std::uint8_t>& frame, const char* where) {
    const auto reference = GoldenScene::Reference();
    std::string report;
    const int bad = GoldenScene::Mismatches(frame, reference, kTolerance, report);
    const int allowed =
        static_cast<int>(GoldenScene::WIDTH * GoldenScene::HEIGHT * kMaxMismatchShare);
    if (bad > allowed) {
        // Left for a look: what was drawn and what was expected.
        const auto dir = std::filesystem::temp_directory_path();
        std::string error;
        PngCodec::WriteFile((dir / (std::string(where) + "-frame.png")).string(),
                            GoldenScene::WIDTH, GoldenScene::HEIGHT, frame, error);
        PngCodec::WriteFile((dir / (std::string(where) + "-reference.png")).string(),
                            GoldenScene::WIDTH, GoldenScene::HEIGHT, reference, error);
    }
    std::printf("%s: %d of %d pixels beyond the tolerance\n", where, bad,
                GoldenScene::WIDTH * GoldenScene::HEIGHT);
    EXPECT_LE(bad, allowed) << where << ": " << bad << " pixels differ:" << report;
}

TEST(GpuGolden, HeadlessFrameMatchesTheReference) {
    FakePlatform platform;
    platform.stage.resize(GoldenScene::WIDTH, GoldenScene::HEIGHT);
    std::string error;
    auto surface = HeadlessGlSurface::Create(GoldenScene::WIDTH, GoldenScene::HEIGHT, error);
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    GpuDisplay display(nullptr, platform.stage,
                       GpuRect{0, 0, GoldenScene::WIDTH, GoldenScene::HEIGHT}, surface.get(),
                       platform.loop);
    display.rootCreated.connect([](GpuRoot& root) { GoldenScene::Build(root); });
    display.start();
    platform.frame();  // the root arrives and the first frame is drawn
    ASSERT_NE(display.root(), nullptr);
    ExpectMatchesReference(surface->readPixels(), "golden-headless");
    // The atlas pictures, quads and the nine-slice (which overlaps no text, so it goes
    // with the atlas's batch below the text); the text; the mask in, the masked quads,
    // the mask out.
    EXPECT_EQ(display.drawCalls(), 5);

    // The screenshot is the same frame, and so is its PNG.
    const GpuBitmap shot = display.takeScreenshot();
    ExpectMatchesReference(shot.toStraightRgba(), "golden-screenshot");
    const auto path = std::filesystem::temp_directory_path() / "tulvane-golden.png";
    ASSERT_TRUE(GpuPng::Write(path.string(), shot, error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);

    // Half size: the stage scaled down.
    const GpuBitmap half = display.takeScreenshot(0.5);
    EXPECT_EQ(half.width(), GoldenScene::WIDTH / 2);
    EXPECT_EQ(half.height(), GoldenScene::HEIGHT / 2);
    GpuFontRegistry::Clear();
}

TEST(GpuGolden, OneObjectToABitmapOfItsBounds) {
    FakePlatform platform;
    std::string error;
    auto surface = HeadlessGlSurface::Create(64, 64, error);
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    GpuDisplay display(nullptr, platform.stage, GpuRect{0, 0, 64, 64}, surface.get(),
                       platform.loop);
    platform.frame();
    auto group = std::make_shared<GpuGroup>();
    auto quad = std::make_shared<GpuQuad>(10, 6, 0x00FF00);
    quad->setPosition(-3, 4);
    group->addChild(quad);
    group->setPosition(30, 30);  // its own transform does not matter
    group->setScaleX(3);
    display.root()->addChild(group);
    const GpuBitmap b = display.copyToBitmap(*group, 2);
    ASSERT_EQ(b.width(), 20);
    ASSERT_EQ(b.height(), 12);
    EXPECT_EQ(b.pixel(0, 0), 0x00FF00FFu);
    EXPECT_EQ(b.pixel(19, 11), 0x00FF00FFu);
}

TEST(GpuWindow, TheSameFrameInAWindowMatches) {
    if (!DesktopHost::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    HostOptions options;
    options.width = GoldenScene::WIDTH;
    options.height = GoldenScene::HEIGHT;
    DesktopHost host(options);
    if (!host.windowed()) GTEST_SKIP() << "no window here";
    GlSurface* gl = host.graphics();
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(gl->width(), GoldenScene::WIDTH);
    ASSERT_EQ(gl->height(), GoldenScene::HEIGHT);
    GpuDisplay display(nullptr, host.stage(),
                       GpuRect{0, 0, GoldenScene::WIDTH, GoldenScene::HEIGHT}, gl, host.loop());
    display.rootCreated.connect([](GpuRoot& root) { GoldenScene::Build(root); });
    host.loop().turn();  // the root
    display.render();    // into the back buffer, not shown yet
    ExpectMatchesReference(gl->readPixels(), "golden-window");
    GpuFontRegistry::Clear();
}

}  // namespace
