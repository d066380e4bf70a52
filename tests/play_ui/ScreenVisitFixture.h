/*
 * Runs a play visit on fake platform services while drawing its client, HUD and loading screen for
 * real, so tests can look at recorded calls as well as pixels. The play rules talk to one views
 * object, which records each call and then passes the ones for the three real components on to
 * them. The fixture builds graphics, packages, fonts, UI manager and player in a fixed order,
 * hands the views to the arbiter last, and takes the graphics down in reverse. Time moves only
 * when a test steps it, with frame loop and display clock in the same stride.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/manager/GameDataManager.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/StageManager.h"
#include "framework/graphics/FullScreen.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/sound/SoundManager.h"
#include "orvex/vell/FilterParser.h"
#include "platform/audio/AudioDevice.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/runtime/PngCodec.h"
#include "play/PlayFakes.h"
#include "play/ui/ClientUI.h"
#include "play/ui/PlayHud.h"
#include "play/ui/PlayLoadingScreen.h"
#include "ui/GameUiManagerMobile.h"

namespace tulvane::testing {

// The views of a visit as the screens of this folder draw them: the client, the HUD
// and the loading screen are the real components; every other panel is recorded.
class ScreenViews final : public PlaySessionViews, public ProposalViews, public SpeedViews {
public:
    // Recording comes before drawing here and in the other forwarded calls, so the log holds the
    // call even if the component reacts by calling back into the game.
    void talkQuote(const ClientLine& line) override {
        rest.talkQuote(line);
        ClientUI::Get().talkQuote(line);
    }
    void hideMenuHud() override { rest.hideMenuHud(); }
    void showLoading(NewLoadController& loader) override {
        rest.showLoading(loader);
        PlayLoadingScreen::Show(loader);
    }
    void hideLoading() override {
        rest.hideLoading();
        PlayLoadingScreen::Hide();
    }
    void showClient(const std::string& asset) override {
        rest.showClient(asset);
        ClientUI::Show(asset);
    }
    void hideClient() override {
        rest.hideClient();
        ClientUI::Hide();
    }
    void showHud() override {
        rest.showHud();
        PlayHud::Show();
    }
    void hideHud() override {
        rest.hideHud();
        PlayHud::Hide();
    }
    void showResult(const PlayRewardData& r) override { rest.showResult(r); }
    void hideResult() override { rest.hideResult(); }
    void disposeProductImage(const std::string& p) override { rest.disposeProductImage(p); }
    void showEndCutscene() override { rest.showEndCutscene(); }
    void enterMainMenu(bool walkIn) override { rest.enterMainMenu(walkIn); }
    void showRefused(bool walkIn) override { rest.showRefused(walkIn); }

    void setupList() override { rest.setupList(); }
    void showList() override { rest.showList(); }
    void hideList() override { rest.hideList(); }
    void updateList(const std::optional<std::string>& c) override { rest.updateList(c); }
    // The recorder is the sole receiver of the callback, so it can be moved. A real panel added
    // here would need its own copy taken before the move.
    void setupShop(const std::string& c, const std::vector<std::string>& products,
                   Callback select) override {
        rest.setupShop(c, products, std::move(select));
    }
    void showShop() override { rest.showShop(); }
    void hideShop() override { rest.hideShop(); }
    void updateShop() override { rest.updateShop(); }
    void setupProductResult(const std::string& c, const std::string& p,
                            std::int32_t score) override {
        rest.setupProductResult(c, p, score);
    }
    void showProductResult() override { rest.showProductResult(); }
    void hideProductResult() override { rest.hideProductResult(); }
    void setupBottomHud(const std::string& c) override { rest.setupBottomHud(c); }
    void showBottomHud() override { rest.showBottomHud(); }
    void hideBottomHud() override { rest.hideBottomHud(); }
    void updateBottomHudItem() override { rest.updateBottomHudItem(); }
    void setupClientLike(const std::string& c) override { rest.setupClientLike(c); }
    void showClientLike() override { rest.showClientLike(); }
    void hideClientLike() override { rest.hideClientLike(); }
    void updateClientLike() override { rest.updateClientLike(); }
    // No number is passed along: the HUD is only told to refresh, after the call has been
    // recorded.
    void updateProposals() override {
        rest.updateProposals();
        PlayHud::Get().updateProposals();
    }
    void showOutOfProposals() override { rest.showOutOfProposals(); }
    void checkShowProposalTip() override { rest.checkShowProposalTip(); }

    void setupProductList(const std::string& c, const std::vector<std::string>& products,
                          Callback select) override {
        rest.setupProductList(c, products, std::move(select));
    }
    void showProductList() override { rest.showProductList(); }
    void hideProductList() override { rest.hideProductList(); }
    void updateProductList() override { rest.updateProductList(); }
    // No countdown component runs here. The callback ends up with the recorder, so nothing in this
    // class calls onEnd when the seconds are over.
    void showCountDown(const std::string& anim, Callback onEnd, double seconds) override {
        rest.showCountDown(anim, std::move(onEnd), seconds);
    }
    void hideCountDown() override { rest.hideCountDown(); }
    void showHint() override { rest.showHint(); }
    void hideHint() override { rest.hideHint(); }
    void setupHint(const std::string& c, const std::string& tag) override {
        rest.setupHint(c, tag);
    }
    void showProductResults(const std::string& tag, const std::string& p,
                            Callback onClose) override {
        rest.showProductResults(tag, p, std::move(onClose));
    }
    void hideProductResults() override { rest.hideProductResults(); }
    void updateSpeed(std::int32_t round, std::int32_t seconds) override {
        rest.updateSpeed(round, seconds);
        PlayHud::Get().updateSpeed(round, seconds);
    }
    // The answer is the recorder's own, since no tip panel is drawn in these tests.
    bool checkShowSpeedTip(Callback onClose) override {
        return rest.checkShowSpeedTip(std::move(onClose));
    }

    // Public so that tests can read it. It also gets the calls that go on to real components,
    // which makes it a complete log of what the rules asked for.
    RecordingViews rest;
};

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string and no
// error, so a wrong path shows up only in the code that reads the result.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A visit on the fake platform with the packages and fonts the build made, the game's UI
// manager on a 640 x 960 display without a surface, the fake audio device with a click
// sound, and a new player made on the device. `frame` moves the frame loop and the
// animation clock together, at 24 frames a second.
class ScreenVisitTest : public PlayTest {
protected:
    static constexpr double kFrame = 1.0 / 24;
    // Surface, display and saved picture all use this size. They have to agree, or the pixels read
    // back would not cover the display exactly.
    static constexpr int kWidth = 640, kHeight = 960;

    // The order matters: hooks and the fake device are installed before the loads that use them,
    // the UI manager needs the display's root, and the arbiter comes last because it is given
    // everything else.
    void SetUp() override {
        PlayTest::SetUp();
        // Tiled backgrounds draw their tiles once, when they are built, and only with a
        // renderer at hand: it comes first.
        std::string error;
        // A machine without headless OpenGL leaves surface and renderer null and the error text
        // unread. That is no failure: the tests still run, and only saveGolden() has nothing to
        // draw with.
        surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
        if (surface) renderer = platform::gpu::GpuRenderer::Create(error);
        platform::AudioDevice::Install(&audio);
        // Runs a decode job on the spot, in the call that hands it over, so a test does not depend
        // on when a background decode would finish.
        StfImageDecoder::HoldForTests([](StfImageDecoder::Job job) { job(); });
        // Has to be set before loadPackages(), since the hook belongs to the first load.
        StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
        loadPackages();
        loadFonts();
        Singleton::Init<GameUiManagerMobile>();
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        display = std::make_unique<platform::gpu::GpuDisplay>(
            nullptr, platform.stage, platform::gpu::GpuRect{0, 0, kWidth, kHeight}, nullptr,
            platform.loop);
        platform.frame();  // the display's root arrives
        // The UI manager gets a group of its own below the root. Whatever it puts there is drawn
        // when saveGolden() renders the root.
        container = std::make_shared<platform::gpu::GpuGroup>();
        display->root()->addChild(container);
        GameUiManager::Get().init();
        GameUiManager::Get().setup(container);
        FullScreen::Get().init(platform.stage);
        newPlayer();
        loadLines();
        SoundManager::Get().registerSound(PlayMenuClick(), audio.decode("click"));
        // The same object is passed three times because it implements the session, proposal and
        // speed views. The arbiter gets addresses of members, so they must outlive its use.
        PlayArbiter::Get().setup({&screens, &screens, &screens, &player, &catalogue, &loader});
    }
    void TearDown() override {
        // The scene is disposed while its display still exists. The checks let the teardown run
        // even if SetUp() did not get as far as the display.
        if (display && display->root()) display->root()->dispose();
        display.reset();
        // The renderer frees its OpenGL objects when it is destroyed, which needs a current
        // context. So the surface is made current first and is itself released after the renderer.
        if (surface) surface->makeCurrent();
        renderer.reset();
        surface.reset();
        // The hook is shared by the whole process; clearing it keeps it from reaching into the
        // next test.
        StfImageDecoder::HoldForTests(nullptr);
        orvex::FilterParser::ResetForTests();
        QuoteStaticDataObject::ResetForTests();
        PlayTest::TearDown();
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the fixture is destroyed. It goes after the base teardown, which thus still has a
        // device.
        platform::AudioDevice::Install(nullptr);
    }

    static std::string PlayMenuClick() { return "sfxClick"; }
    // A walk-in drawn by a character package of the build.
    static PlayClient visitor(const std::string& playType, std::vector<std::string> categories) {
        // The asset has to be a key that loadPackages() has loaded, or there is no character to
        // draw. The type is what the speaker source in loadLines() reports, so it decides whose
        // lines are spoken.
        PlayClient client = walkIn(playType, "medium", std::move(categories));
        client.type = "chloe";
        client.asset = "clientChloe";
        return client;
    }

    void loadPackages() {
        namespace fs = std::filesystem;
        StfManager::Get().loadEmbeddedStf(
            "loadingScreen_stf", ReadBytes(fs::path(TULVANE_STF_DIR) / "loadingScreen.stf"));
        StfManager::Get().loadEmbeddedStf("playui_stf",
                                          ReadBytes(fs::path(TULVANE_PACKAGE_DIR) / "playui.stf"));
        // Only these two characters are loaded for every test. A test with another client calls
        // loadCharacter() itself before the client is shown.
        for (const char* client : {"clientChloe", "clientEmma"}) loadCharacter(client);
    }
    // A character package of the build, under its client asset key.
    static void loadCharacter(const std::string& key) {
        // The key is also the file name: "clientEmma" reads clientEmma.stf and registers it as
        // "clientEmma".
        StfManager::Get().loadEmbeddedStf(
            key, ReadBytes(std::filesystem::path(TULVANE_PACKAGE_DIR) / (key + ".stf")));
    }
    void loadFonts() {
        for (const auto& entry : std::filesystem::directory_iterator(TULVANE_FONT_DIR)) {
            // Each .fnt file is the lead and its picture is found by swapping the extension:
            // title.fnt goes with title.png and is registered as "title". Other files in the
            // folder are passed over.
            if (entry.path().extension() != ".fnt") continue;
            auto image = entry.path();
            image.replace_extension(".png");
            const std::string bytes = ReadBytes(image);
            std::string error;
            const auto bitmap = platform::gpu::GpuPng::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
            // A failure leaves only loadFonts(), so the remaining fonts are not loaded, while
            // SetUp() carries on with the failure already noted.
            ASSERT_TRUE(error.empty()) << error;
            FontManager::LoadEmbededBitmapFont(entry.path().stem().string(), bitmap,
                                               ReadBytes(entry.path()));
        }
    }
    // The player's records made on the device, as for a new player; nothing is sent.
    void newPlayer() {
        // The session comes first, then the data manager and its classes. The new_user mark must
        // be set before load(), which is the call that makes the records.
        SessionData::Get().init(Value::BagOf({{"userId", "u1"}, {"sessionCode", "s"}}));
        Singleton::Init<GameDataManager>();
        GameDataManager::Get().registerGameClasses();
        SessionData::Get().setParam("new_user", "1");
        GameDataManager::Get().load(Value("u1"), nullptr);
    }

    // The clients' lines of the sample data, spoken for the client of the visit.
    static void loadLines() {
        QuoteStaticDataObject::ResetForTests();
        Singleton::Init<AssetManager>();
        Singleton::Init<GameStaticDataManager>();
        // Parses one table and hands it to the data manager under its key. The ASSERT leaves only
        // this lambda, so a missing file does not stop the next table from loading.
        auto rows = [](const std::string& key, const std::string& file, StaticRowFactory make) {
            auto document = std::make_shared<pugi::xml_document>();
            const std::string path = std::string(TULVANE_CONTENT_DATA_DIR) + "/xml/" + file;
            ASSERT_TRUE(document->load_file(path.c_str())) << path;
            StaticDataManager::Get().loadIndividualXML(key, key, std::move(make), document);
        };
        rows(QuoteStaticDataObject::KEY, "quotes.xml",
             StaticDataObject::Factory<QuoteStaticDataObject>());
        rows(CategoryStaticDataObject::KEY, "categories.xml",
             StaticDataObject::Factory<CategoryStaticDataObject>());
        // The source is asked when a line is needed, not now. It therefore finds the client of a
        // visit that begins later, and gives no speaker while there is none.
        QuoteStaticDataObject::SetSpeakerSource(
            []() -> std::optional<QuoteStaticDataObject::Speaker> {
                const auto& client = PlayPipe::Get().client();
                if (!client) return std::nullopt;
                return QuoteStaticDataObject::Speaker{client->type, client->isWalkIn,
                                                      client->mapPosition};
            });
    }

    // In each step the game loop moves first and the animation clock second, both by the same
    // amount, so the two cannot drift apart.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            GameLoop::Get().update(kFrame);
            display->clock().advanceTime(kFrame);
        }
    }
    // Rounds to the nearest whole frame: 2.6 s is 62.4 frames, plus 0.5 is 62.9, cut to 62.
    void seconds(double s) { frame(static_cast<int>(s * 24 + 0.5)); }

    // The clicks heard so far, as their volumes.
    std::vector<double> clicks() const {
        std::vector<double> volumes;
        // Takes each play the device has seen, whichever sound it was, in the device's order.
        for (const auto& play : audio.plays()) volumes.push_back(play->volume());
        return volumes;
    }
    bool errorLogged(const std::string& text) const {
        for (const auto& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // The display drawn headless into build/golden/play_ui/<name>.png; false when no
    // headless OpenGL ES 2 is at hand.
    bool saveGolden(const std::string& name) {
        // Returning false without a renderer is not a test failure, so the caller can tell "could
        // not draw" from a picture that could not be written, which is reported below.
        if (!renderer) return false;
        std::string error;
        // White shows through wherever the panels leave the display uncovered or transparent.
        display->root()->setClearColor(0xFFFFFF);
        renderer->renderRoot(*display->root(), surface->framebuffer(), kWidth, kHeight,
                             platform::gpu::GpuRect{0, 0, kWidth, kHeight});
        // The pixels are read from the surface just rendered to, so nothing else may draw to it in
        // between.
        const auto pixels = surface->readPixels();
        std::filesystem::create_directories(TULVANE_GOLDEN_DIR);
        const std::string file = std::string(TULVANE_GOLDEN_DIR) + "/" + name + ".png";
        const bool written = platform::PngCodec::WriteFile(file, kWidth, kHeight, pixels, error);
        EXPECT_TRUE(written) << file << ": " << error;
        return written;
    }

    // Members are destroyed in reverse order, so with the surface declared first the display and
    // the renderer are gone before it, even if TearDown() was cut short.
    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<platform::gpu::GpuRenderer> renderer;
    platform::FakeAudioDevice audio;
    std::unique_ptr<platform::gpu::GpuDisplay> display;
    std::shared_ptr<platform::gpu::GpuGroup> container;
    ScreenViews screens;
};

}  // namespace tulvane::testing
