// The shared popups, the busy indicator, the tips and the location choice drawn
// headless once each has come in, and saved for review under the build folder
// (golden/shell/*.png). Each is checked only for drawing something over the white stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/runtime/PngCodec.h"
#include "support/ShellUiFixture.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/nuf/TutorialProposalGamePopup.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/nuf/TutorialSpeedGamePopup.h"
#include "ui/nuf/TutorialWalkInsPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/popup/YesNoPopup.h"

namespace tulvane::testing {
namespace {

// The surface and renderer are made at the first draw and then reused, so the shots of one test
// share one context.
class GoldenShellPopups : public ShellUiTest {
protected:
    static constexpr int kW = 640, kH = 960;

    ~GoldenShellPopups() override {
        // The renderer's OpenGL objects belong to the surface's context, so that context has to be
        // current and still alive while the renderer is destroyed. Resetting it here settles the
        // order before the members go.
        if (surface) surface->makeCurrent();
        renderer.reset();
    }

    // Draws the stage, saves it, and gives the share of pixels that are not white; -1
    // without a headless OpenGL ES 2 context.
    double drawAndSave(const std::string& name) {
        std::string error;
        // A missing surface or renderer is not a failure here: either gives -1, which the test
        // turns into a skip.
        if (!surface) surface = platform::HeadlessGlSurface::Create(kW, kH, error);
        if (!surface) return -1;
        if (!renderer) renderer = platform::gpu::GpuRenderer::Create(error);
        if (!renderer) return -1;
        surface->makeCurrent();
        display.root()->setClearColor(0xFFFFFF);
        renderer->renderRoot(*display.root(), surface->framebuffer(), kW, kH,
                             platform::gpu::GpuRect{0, 0, kW, kH});
        const auto pixels = surface->readPixels();
        std::filesystem::create_directories(TULVANE_GOLDEN_DIR);
        const auto path = std::filesystem::path(TULVANE_GOLDEN_DIR) / (name + ".png");
        // A failed write marks the test as failed but does not stop it, so the share is still
        // worked out and checked.
        EXPECT_TRUE(platform::PngCodec::WriteFile(path.string(), kW, kH, pixels, error)) << error;
        std::size_t coloured = 0;
        // Pixels are four bytes each and the fourth is ignored. A pixel counts once if its first
        // three bytes are not all 255, however far from white it is.
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
            coloured += pixels[i] != 255 || pixels[i + 1] != 255 || pixels[i + 2] != 255;
        return static_cast<double>(coloured) / (kW * kH);
    }

    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<platform::gpu::GpuRenderer> renderer;
};

TEST_F(GoldenShellPopups, EachPopupOnceItHasComeIn) {
    struct Shot {
        std::string name;
        std::function<void()> show;
    };
    const Shot shots[] = {
        {"message", [] { MessagePopup::ShowError("notEnoughCash"); }},
        {"yes-no",
         [] {
             YesNoPopup::Show("Are You Sure?", "You still have proposals left. Done?", nullptr);
         }},
        {"spinner", [] { Spinner::Show("Loading Local Vendors"); }},
        {"daily-bonus",
         [] {
             // Nothing in the loop undoes this call, so the shots listed after this one run with
             // it still in effect.
             at(kCreated + kDay);
             DailyBonusPopup::CheckShow();
         }},
        {"getting-started", [] { TutorialGettingStartedPopup::CheckShow(); }},
        {"walk-ins-tip", [] { TutorialWalkInsPopup::CheckShow(); }},
        {"proposal-tip", [] { TutorialProposalGamePopup::CheckShow(); }},
        {"speed-tip", [] { TutorialSpeedGamePopup::CheckShow(); }},
        {"reward-points-tip", [] { TutorialRewardPointsPopup::CheckShow(); }},
        {"select-location", [] { SelectLocationPopup::Show(nullptr); }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Takes down the previous popup, so that each picture shows one popup and a blank one
        // cannot pass on what the last left behind.
        ui().hideAll();
        shot.show();
        frames(12);
        const double drawn = drawAndSave(shot.name);
        // This returns from the whole test, so the remaining shots are skipped as well.
        if (drawn < 0) GTEST_SKIP() << "no headless OpenGL ES 2";
        // Of 640 * 960 = 614400 pixels, more than 614.4 must be coloured, so 615 is the least that
        // passes.
        EXPECT_GT(drawn, 0.001);
    }
}

}  // namespace
}  // namespace tulvane::testing
