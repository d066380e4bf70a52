/*
 * Brings up the game's singletons in the constructor in a set order: packages and fonts, then
 * session data, the frame loop and the static rows, and last the play arbiter, which gets pointers
 * to the fixture's own members. A test makes a client with walkIn, gives it to begin, then moves
 * time with frames or seconds and touches the stage with tapNode. Both begin and seconds go
 * through frames, so the clips' clock and the game loop stay in step. The singletons are shared by
 * the whole process, so the destructor clears test hooks and caches before the next fixture.
 */
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/GameSessionData.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StaticRowCaches.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/config/Config.h"
#include "framework/core/string/StringManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/vell/FilterParser.h"
#include "platform/gpu/GpuPng.h"
#include "play/PlayArbiter.h"
#include "play/PlayFakes.h"
#include "play/PlayPipe.h"
#include "play/StaticPlayCatalogue.h"
#include "play/ui/ProposalPlayViews.h"
#include "play/ui/SpeedPlayViews.h"
#include "ui/UiWorld.h"

namespace tulvane::testing {

// The play panels on the game's UI manager, headless: the play package and the bitmap
// fonts the build made, the sample catalogue's rows, and the session owner with the
// real proposal and speed views. Frames move the clips' clock and the frame loop by
// the same step.
class PanelWorld : public UiTest {
protected:
    static constexpr double kFrame = 1.0 / 24;

    PanelWorld() {
        // Each decode job runs at once, inside the call that hands it over, so a test never waits
        // for one. The hook has to be in place before the first package loads.
        StfImageDecoder::HoldForTests([](StfImageDecoder::Job job) { job(); });
        StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
        StfManager::Get().loadEmbeddedStf(
            "playui_stf", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "playui.stf"));
        // The shared popups' packages.
        StfManager::Get().loadEmbeddedStf(
            "loadingScreen_stf",
            Read(std::filesystem::path(TULVANE_STF_DIR) / "loadingScreen.stf"));
        StfManager::Get().loadEmbeddedStf(
            "ui_stf", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "ui.stf"));
        loadFonts();
        Singleton::Init<GameSessionData>();
        Config::IsLocal = true;
        // Both paths hold the same value, so it does not matter which of them a lookup picks.
        SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"},
                                              {"local_asset_path", "bundle:"},
                                              {"sessionCode", "session"},
                                              {"dev_mode", "0"}}));
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
        AsyncManager::Get().addToGameLoop();
        Singleton::Init<AssetManager>();
        Singleton::Init<GameStaticDataManager>();
        // Rows cached by an earlier test in this process must go before the new rows are loaded.
        StaticRowCaches::ResetForTests();
        loadRows();
        // The arbiter gets plain addresses of members, which are already built when the
        // constructor body runs. They end with the fixture, so nothing may drive the arbiter after
        // that.
        PlayArbiter::Get().setup(
            {nullptr, &proposalViews, &speedViews, &player, &catalogue, &loader});
    }
    ~PanelWorld() override {
        StfImageDecoder::HoldForTests(nullptr);
        orvex::FilterParser::ResetForTests();
        StaticRowCaches::ResetForTests();
        StringManager::ResetForTests();
    }

    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, not an error.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void loadFonts() {
        for (const auto& entry : std::filesystem::directory_iterator(TULVANE_FONT_DIR)) {
            // Each font is a pair with one stem: for "title.fnt" the picture is read from
            // "title.png" and the font is registered as "title". The pictures' own entries are
            // skipped here.
            if (entry.path().extension() != ".fnt") continue;
            auto image = entry.path();
            image.replace_extension(".png");
            const std::string bytes = Read(image);
            std::string error;
            const auto bitmap = platform::gpu::GpuPng::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
            FontManager::LoadEmbededBitmapFont(entry.path().stem().string(), bitmap,
                                               Read(entry.path()));
        }
    }

    template <class Row>
    static void rows(const std::string& key, const char* file) {
        auto document = std::make_shared<pugi::xml_document>();
        const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / file;
        // A failed assertion leaves only this function, so loadRows still goes on to the next
        // table while the test is marked as failed.
        ASSERT_TRUE(document->load_file(path.c_str())) << path;
        StaticDataManager::Get().loadIndividualXML(key, key, StaticDataObject::Factory<Row>(),
                                                   document);
    }
    static void loadRows() {
        rows<CategoryStaticDataObject>(CategoryStaticDataObject::KEY, "categories.xml");
        rows<SlotStaticDataObject>(SlotStaticDataObject::KEY, "slots.xml");
        rows<TagStaticDataObject>(TagStaticDataObject::KEY, "tags.xml");
        rows<VendorStaticDataObject>(VendorStaticDataObject::KEY, "vendors.xml");
        rows<ItemStaticDataObject>(ItemStaticDataObject::KEY, "items.xml");
    }

    static PlayClient walkIn(const std::string& playType, const std::string& difficulty,
                             std::vector<std::string> categories) {
        PlayClient client;
        client.id = "walkin-1";
        client.type = "bride";
        client.asset = "brideChar";
        client.isWalkIn = true;
        client.playType = playType;
        client.playDifficulty = difficulty;
        client.categories = std::move(categories);
        return client;
    }
    // Hands the client over and runs the load until play has begun.
    void begin(const PlayClient& client) {
        PlayPipe::Get().setClient(client);
        PlayArbiter::Get().start();
        // The limit of 200 frames, a little over 8 seconds, keeps a stuck load from hanging the
        // test. Deliveries are repeated on each pass, which also serves requests made during an
        // earlier frame.
        for (int i = 0; i < 200 && PlayArbiter::Get().phase() == PlayArbiter::Phase::Loading; ++i) {
            loader.arriveAll();
            frames(1);
        }
    }

    // One frame: the clips' clock and the frame loop.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so whatever the loop update runs already sees the clips' new
            // time.
            display.clock().advanceTime(kFrame);
            GameLoop::Get().update(kFrame);
        }
    }
    // Adding a half rounds to the nearest frame: 7.5 s gives 180 frames, and 0.1 s, which is 2.4
    // frames, gives 2.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    // A tap in the middle of what the node covers on the stage.
    void tapNode(const platform::gpu::GpuNode& node) {
        // The bounds are taken in the root's space, since a node's own coordinates leave out the
        // moves and scales of its parents.
        const auto box = node.boundsIn(node.transformTo(display.root().get()));
        tap(box.x + box.width / 2, box.y + box.height / 2);
    }

    StaticPlayCatalogue catalogue;
    FakePlayer player;
    FakeLoader loader;
    ProposalPlayViews proposalViews;
    SpeedPlayViews speedViews;
};

}  // namespace tulvane::testing
