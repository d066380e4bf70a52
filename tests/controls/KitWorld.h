#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/TouchClaim.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTouchInput.h"

// Controls on a stage of their own with touch input fed by hand, on the animation clock
// of a display without a surface (stepped by the test), and with a bitmap font "Kit10"
// of fixed advance: every character is 8 wide at size 10, lines are 12 apart.
class KitTest : public ::testing::Test {
protected:
    using Phase = tulvane::platform::gpu::GpuTouch::Phase;
    using NodePtr = std::shared_ptr<tulvane::platform::gpu::GpuNode>;

    static constexpr double ADVANCE = 8;
    static constexpr double LINE = 12;

    KitTest() {
        root->resize(640, 960);
        touches.setRoot(root);
        RegisterFont();
    }
    ~KitTest() override {
        root->dispose();
        tulvane::platform::gpu::GpuFontRegistry::Clear();
    }

    static void RegisterFont() {
        using namespace tulvane::platform::gpu;
        GpuBitmap image(128, 72);
        std::string xml =
            "<font><info face=\"Kit\" size=\"10\"/><common lineHeight=\"12\" base=\"10\" "
            "pages=\"1\"/><pages><page id=\"0\" file=\"kit.png\"/></pages><chars>";
        for (int c = 32; c < 127; ++c) {
            const int x = (c - 32) % 16 * 8, y = (c - 32) / 16 * 12;
            if (c != 32)
                for (int py = 0; py < 10; ++py)
                    for (int px = 0; px < 6; ++px) image.setPixel(x + px, y + py, 0xFFFFFF, 255);
            xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                   std::to_string(y) +
                   "\" width=\"6\" height=\"10\" xoffset=\"1\" yoffset=\"1\" xadvance=\"8\"/>";
        }
        xml += "</chars></font>";
        std::string error;
        auto font = GpuBitmapFont::Parse(xml, GpuTexture::FromBitmap(image), error);
        ASSERT_NE(font, nullptr) << error;
        GpuFontRegistry::Register("Kit10", font);
    }

    static NodePtr Box(double w, double h, std::uint32_t rgb = 0xFFFFFF,
                       const std::string& name = "") {
        auto quad = std::make_shared<tulvane::platform::gpu::GpuQuad>(w, h, rgb);
        quad->setName(name);
        return quad;
    }

    void feed(Phase phase, double x, double y, int id = 0) { touches.feed(id, phase, {x, y}); }
    void tap(double x, double y) {
        feed(Phase::Began, x, y);
        feed(Phase::Ended, x, y);
    }
    // A drag in `steps` moves, each `seconds` after the one before on the clock, let go
    // `hold` seconds after the last move (a finger held still lets go without a throw).
    void drag(double fromX, double fromY, double toX, double toY, int steps = 10,
              double seconds = 1.0 / 60, double hold = 0) {
        feed(Phase::Began, fromX, fromY);
        for (int i = 1; i <= steps; ++i) {
            advance(seconds);
            const double f = static_cast<double>(i) / steps;
            feed(Phase::Moved, fromX + (toX - fromX) * f, fromY + (toY - fromY) * f);
        }
        if (hold > 0) advance(hold);
        feed(Phase::Ended, toX, toY);
    }
    void advance(double seconds) { display.clock().advanceTime(seconds); }
    // Frames of 1/60 s until `done` holds (at most `frames`); whether it came to hold.
    template <class Done>
    bool runUntil(Done done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            advance(1.0 / 60);
        }
        return done();
    }

    tulvane::platform::FakePlatform platform;
    tulvane::platform::gpu::GpuDisplay display{nullptr, platform.stage,
                                               tulvane::platform::gpu::GpuRect{0, 0, 640, 960},
                                               nullptr, platform.loop};
    std::shared_ptr<tulvane::platform::gpu::GpuRoot> root =
        std::make_shared<tulvane::platform::gpu::GpuRoot>();
    tulvane::platform::gpu::GpuTouchInput touches;
};
