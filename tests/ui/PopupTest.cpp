// The boot package's message popup as a component of the game's UI manager: shown on
// the popup layer with its "popupIn", its button reacting only while it is shown, then
// "popupOut" and the hide; and a frame of it drawn headless half-way into "popupIn".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "orvex/vell/FilterParser.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuSystemTextLabel.h"
#include "platform/runtime/PngCodec.h"
#include "ui/UiWorld.h"
#include "ui/generated/loadingScreen_MessagePopup.h"

using tulvane::AnimatedGpuUiComponent;
using tulvane::Callback;
using tulvane::GameUiManager;
using tulvane::loadingScreen_MessagePopup;

namespace {

constexpr double kFrame = 1.0 / 24;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MessagePopup : public AnimatedGpuUiComponent {
public:
    MessagePopup() : MessagePopup(std::make_shared<loadingScreen_MessagePopup>(false)) {}
    explicit MessagePopup(std::shared_ptr<loadingScreen_MessagePopup> layout)
        : AnimatedGpuUiComponent(layout, layout->mc0_YesNoPopupCenterGroup_mcContent),
          mLayout(std::move(layout)) {
        registerButton(mLayout->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose,
                       Callback::Member(this, &MessagePopup::onClose));
    }
    void onShow() override {
        AnimatedGpuUiComponent::onShow();
        playAnim("popupIn");
    }
    void onHide() override {
        ++hides;
        AnimatedGpuUiComponent::onHide();
    }
    void onClose() {
        ++closes;
        playAnim("popupOut", Callback([this] { ++outsDone; }), true);
    }
    const std::shared_ptr<tulvane::orvex::ConvertedClip>& content() const {
        return mLayout->mc0_YesNoPopupCenterGroup_mcContent;
    }

    int closes = 0, hides = 0, outsDone = 0;

private:
    std::shared_ptr<loadingScreen_MessagePopup> mLayout;
};

class PopupTest : public UiTest {
protected:
    PopupTest() {
        tulvane::StfImageDecoder::HoldForTests([](tulvane::StfImageDecoder::Job job) { job(); });
        tulvane::StfManager::Get().setBeforeFirstLoad(tulvane::orvex::FilterParser::Init);
        tulvane::StfManager::Get().loadEmbeddedStf(
            "loadingScreen_stf", ReadFile(std::string(TULVANE_STF_DIR) + "/loadingScreen.stf"));
    }
    ~PopupTest() override {
        tulvane::StfImageDecoder::HoldForTests(nullptr);
        tulvane::orvex::FilterParser::ResetForTests();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) display.clock().advanceTime(kFrame);
    }
    // The close button's middle on the stage once the popup stands at full size: the
    // group is centred at (320, 480), the button 240 x 64 at (-120, 96) in it.
    void tapClose() { tap(320, 608); }
};

}  // namespace

TEST_F(PopupTest, APopupAnimatesInReactsWhileShownAndHidesAfterItsOutAnimation) {
    auto& popup = ui().show<MessagePopup>(GameUiManager::LAYER_POPUP_OVER);
    EXPECT_EQ(popup.asset()->parent(), ui().getLayer(3).get());
    EXPECT_EQ(popup.content()->currentFrame(), 1);
    EXPECT_TRUE(popup.content()->isPlaying());
    frames(4);
    EXPECT_EQ(popup.content()->currentFrame(), 5);  // the end of "popupIn"
    frames(3);
    EXPECT_EQ(popup.content()->currentFrame(), 5);
    EXPECT_FALSE(popup.content()->isPlaying());

    tapClose();
    EXPECT_EQ(popup.closes, 1);
    EXPECT_EQ(popup.content()->currentFrame(), 6);  // "popupOut" starts
    frames(4);
    EXPECT_EQ(popup.content()->currentFrame(), 10);
    EXPECT_EQ(popup.hides, 1);
    EXPECT_EQ(popup.outsDone, 1);  // after the hide
    EXPECT_FALSE(popup.visible());
    EXPECT_EQ(popup.asset()->parent(), nullptr);

    // Hidden, its button does nothing.
    popup.content()->seekAndStop(5);
    ui().getLayer(3)->addChild(popup.asset());
    popup.setVisible(true);
    tapClose();
    EXPECT_EQ(popup.closes, 1);
    popup.asset()->removeFromParent();

    // Shown again, it plays "popupIn" again and reacts again.
    ui().show<MessagePopup>(GameUiManager::LAYER_POPUP_OVER);
    EXPECT_EQ(popup.content()->currentFrame(), 1);
    frames(4);
    tapClose();
    EXPECT_EQ(popup.closes, 2);
}

TEST_F(PopupTest, ALoopingAnimationCallsBackAtEveryLoopUntilStopped) {
    auto& popup = ui().show<MessagePopup>(GameUiManager::LAYER_POPUP_OVER);
    int loops = 0;
    popup.playAnim("popupIn", Callback([&] { ++loops; }), false, true);
    frames(5);
    EXPECT_EQ(loops, 1);
    frames(5);
    EXPECT_EQ(loops, 2);
    popup.stop();
    frames(10);
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(popup.visible());
}

// The panel region of the boot package is painted 0xF7E1EA and drawn 560 x 400, the
// button's up skin 0xD94F86, 240 x 64. Half-way into "popupIn"
// (frame 3) the wrapper stands at scale 0.8 with alpha 0.75 on the white stage: the
// panel 448 x 320 and the button 192 x 51.2 around the group's place (320, 480). The
// reference is the white stage with those two rectangles blended in; their edges (where
// the stretched edge texels blend) are not compared.
TEST_F(PopupTest, HalfWayIntoItsAnimationThePopupDrawsScaledAndHalfFaded) {
    constexpr int kW = 640, kH = 960;
    std::string error;
    auto surface = tulvane::platform::HeadlessGlSurface::Create(kW, kH, error);
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    auto renderer = tulvane::platform::gpu::GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    display.root()->setClearColor(0xFFFFFF);

    auto& popup = ui().show<MessagePopup>(GameUiManager::LAYER_POPUP_OVER);
    frames(2);
    ASSERT_EQ(popup.content()->currentFrame(), 3);
    renderer->renderRoot(*display.root(), surface->framebuffer(), kW, kH,
                         tulvane::platform::gpu::GpuRect{0, 0, kW, kH});
    const auto drawn = surface->readPixels();

    struct Box {
        double x, y, w, h;
        std::uint32_t rgb;
    };
    const double s = 0.8, alpha = 0.75, cx = 320, cy = 480;
    const Box boxes[] = {
        {cx - 280 * s, cy - 200 * s, 560 * s, 400 * s, 0xF7E1EA},
        {cx - 120 * s, cy + 96 * s, 240 * s, 64 * s, 0xD94F86},
    };
    std::vector<std::uint8_t> reference(static_cast<std::size_t>(kW) * kH * 4, 255);
    std::vector<bool> edge(static_cast<std::size_t>(kW) * kH, false);
    for (const Box& b : boxes) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const bool inside = px >= b.x && px < b.x + b.w && py >= b.y && py < b.y + b.h;
                constexpr double band = 4;  // the stretched edge texels and their blending
                const bool near = px >= b.x - band && px < b.x + b.w + band && py >= b.y - band &&
                                  py < b.y + b.h + band;
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                if (near && !(px >= b.x + band && px < b.x + b.w - band && py >= b.y + band &&
                              py < b.y + b.h - band))
                    edge[i] = true;
                if (!inside) continue;
                for (int c = 0; c < 3; ++c) {
                    const double under = reference[i * 4 + c];
                    const double over = (b.rgb >> (16 - 8 * c)) & 0xFF;
                    reference[i * 4 + c] =
                        static_cast<std::uint8_t>(std::lround(over * alpha + under * (1 - alpha)));
                }
            }
    }
    // Texts without a bitmap font (the button's label) draw with the system font, whose
    // pixels the system-text test compares; here they are only found drawn.
    std::vector<tulvane::platform::gpu::GpuRect> texts;
    std::function<void(const tulvane::platform::gpu::GpuNode&)> findTexts =
        [&](const tulvane::platform::gpu::GpuNode& node) {
            if (dynamic_cast<const tulvane::platform::gpu::GpuSystemTextLabel*>(&node))
                texts.push_back(node.bounds(display.root().get()));
            if (auto* g = dynamic_cast<const tulvane::platform::gpu::GpuGroup*>(&node))
                for (const auto& child : g->children()) findTexts(*child);
        };
    findTexts(*display.root());
    int textInk = 0;
    for (const auto& r : texts)
        for (int y = std::max(0, int(r.y) - 1); y < std::min(kH, int(r.bottom()) + 2); ++y)
            for (int x = std::max(0, int(r.x) - 1); x < std::min(kW, int(r.right()) + 2); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                if (!edge[i] && std::abs(int(drawn[i * 4]) - int(reference[i * 4])) > 2) ++textInk;
                edge[i] = true;
            }
    EXPECT_FALSE(texts.empty()) << "the button's label has no bitmap font";
    EXPECT_GT(textInk, 0) << "the label's text is drawn";
    int bad = 0;
    std::string report;
    for (std::size_t i = 0; i < edge.size(); ++i) {
        if (edge[i]) continue;
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(drawn[i * 4 + c]) - int(reference[i * 4 + c])) <= 2) continue;
            if (++bad <= 6) {
                char line[96];
                std::snprintf(line, sizeof line, " (%zu,%zu) got %02x want %02x", i % kW, i / kW,
                              drawn[i * 4 + c], reference[i * 4 + c]);
                report += line;
            }
            break;
        }
    }
    if (bad > 0) {
        const auto dir = std::filesystem::temp_directory_path();
        tulvane::platform::PngCodec::WriteFile((dir / "popup-golden-frame.png").string(), kW, kH,
                                               drawn, error);
        tulvane::platform::PngCodec::WriteFile((dir / "popup-golden-reference.png").string(), kW,
                                               kH, reference, error);
    }
    EXPECT_EQ(bad, 0) << report;
    surface->makeCurrent();
    renderer.reset();
}
