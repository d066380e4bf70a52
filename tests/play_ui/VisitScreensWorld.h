#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "data/GameSessionData.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/StageManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/vell/FilterParser.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/runtime/PngCodec.h"
#include "play/PlayFakes.h"
#include "play/ui/PlayResult.h"
#include "ui/GameUiManagerMobile.h"

namespace tulvane::testing {

// What the visit's screens need around them: the fakes of a play session (whose result
// and its hiding reach the real popup), the game's UI manager on a 640 x 960 display
// without a surface, the play package and the bitmap fonts, and a new player's own
// record, whose level and xp the result popup reads. Frames advance the display's
// animation clock and the frame loop together.
class VisitScreensTest : public PlayTest {
protected:
    using Phase = platform::gpu::GpuTouch::Phase;
    static constexpr double kFrame = 1.0 / 24;
    static constexpr int kW = 640, kH = 960;

    // The session's views, with the result popup real.
    class Views final : public PlaySessionViews {
    public:
        explicit Views(RecordingViews& record) : r(record) {}
        void hideMenuHud() override { r.hideMenuHud(); }
        void showLoading(NewLoadController& l) override { r.showLoading(l); }
        void hideLoading() override { r.hideLoading(); }
        void showClient(const std::string& a) override { r.showClient(a); }
        void hideClient() override { r.hideClient(); }
        void showHud() override { r.showHud(); }
        void hideHud() override { r.hideHud(); }
        void showResult(const PlayRewardData& rewards) override {
            r.showResult(rewards);
            PlayResult::Show(rewards);
        }
        void hideResult() override {
            r.hideResult();
            GameUiManager::Get().hide<PlayResult>();
        }
        void disposeProductImage(const std::string& p) override { r.disposeProductImage(p); }
        void showEndCutscene() override { r.showEndCutscene(); }
        void enterMainMenu(bool w) override { r.enterMainMenu(w); }
        void showRefused(bool w) override { r.showRefused(w); }

    private:
        RecordingViews& r;
    };

    void SetUp() override {
        PlayTest::SetUp();
        PlayArbiter::Get().setup({&screens, &views, &views, &player, &catalogue, &loader});
        display = std::make_unique<platform::gpu::GpuDisplay>(
            nullptr, platform.stage, platform::gpu::GpuRect{0, 0, kW, kH}, nullptr, platform.loop);
        Singleton::Init<GameUiManagerMobile>();
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        platform.frame();  // the display's root arrives
        container = std::make_shared<platform::gpu::GpuGroup>();
        display->root()->addChild(container);
        GameUiManager::Get().init();
        GameUiManager::Get().setup(container);
        StfImageDecoder::HoldForTests([](StfImageDecoder::Job job) { job(); });
        StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
        StfManager::Get().loadEmbeddedStf(
            "playui_stf", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "playui.stf"));
        // The character of the first location's client, whom the story rows name.
        StfManager::Get().loadEmbeddedStf(
            "clientEmma", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "clientEmma.stf"));
        loadFonts();
        newPlayer();
    }
    void TearDown() override {
        if (surface) surface->makeCurrent();
        renderer.reset();
        if (display && display->root()) display->root()->dispose();
        display.reset();
        StfImageDecoder::HoldForTests(nullptr);
        orvex::FilterParser::ResetForTests();
        PlayTest::TearDown();
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void loadFonts() {
        for (const auto& entry : std::filesystem::directory_iterator(TULVANE_FONT_DIR)) {
            if (entry.path().extension() != ".fnt") continue;
            auto image = entry.path();
            image.replace_extension(".png");
            const std::string bytes = Read(image);
            std::string error;
            const auto bitmap = platform::gpu::GpuPng::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
            if (error.empty())
                FontManager::LoadEmbededBitmapFont(entry.path().stem().string(), bitmap,
                                                   Read(entry.path()));
        }
    }
    // A new player at level 1 with no xp, made on the device.
    static void newPlayer() {
        // The game's session data, which the play screens read, under both classes.
        Singleton::Init<GameSessionData>();
        SessionData::Get().init(
            Value::BagOf({{"userId", "u1"}, {"platform", "mb"}, {"dev_mode", "0"}}));
        SessionData::Get().setParam("new_user", "1");
        Singleton::Init<GameDataManager>();
        GameDataManager::Get().registerGameClasses();
        GameDataManager::Get().load(SessionData::Get().myUserId(), nullptr);
    }
    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }

    // Frames of 1/24 s on both clocks.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            display->clock().advanceTime(kFrame);
            GameLoop::Get().update(kFrame);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 24 + 0.5)); }
    // The middle of the node as it stands on the stage.
    platform::gpu::GpuPoint pointOf(const platform::gpu::GpuNode& node) {
        const auto r = node.bounds(display->root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapAt(const platform::gpu::GpuPoint& at) {
        display->touchInput().feed(0, Phase::Began, at);
        display->touchInput().feed(0, Phase::Ended, at);
    }
    void tapOn(const platform::gpu::GpuNode& node) { tapAt(pointOf(node)); }
    // The display as drawn now, as a PNG under the build folder for review; nothing
    // where no headless OpenGL ES 2 context can be made.
    // One GL context for the whole test: textures made for one are no use in another.
    void saveGolden(const std::string& name) {
        std::string error;
        if (!surface) {
            surface = platform::HeadlessGlSurface::Create(kW, kH, error);
            if (!surface) return;
            renderer = platform::gpu::GpuRenderer::Create(error);
        }
        if (!renderer) return;
        surface->makeCurrent();
        display->root()->setClearColor(0xFFFFFF);
        renderer->renderRoot(*display->root(), surface->framebuffer(), kW, kH,
                             platform::gpu::GpuRect{0, 0, kW, kH});
        const auto pixels = surface->readPixels();
        std::filesystem::create_directories(TULVANE_GOLDEN_DIR);
        platform::PngCodec::WriteFile(
            (std::filesystem::path(TULVANE_GOLDEN_DIR) / (name + ".png")).string(), kW, kH, pixels,
            error);
    }

    Views screens{views};
    std::unique_ptr<platform::gpu::GpuDisplay> display;
    std::shared_ptr<platform::gpu::GpuGroup> container;
    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<platform::gpu::GpuRenderer> renderer;
};

}  // namespace tulvane::testing
