// The CPU side of the busiest frame of a visit: the proposal shop, with the client
// character and its speech bubble, the play HUD, the product list of 30 rows
// scrolling, its bottom bar and "Wants" panel, over the play package's layouts. Each frame advances
// the clips' clock and the frame loop by a 60th of a second, scrolls the list by 3 pixels, and
// draws through the renderer, whose calls go to the recording GL stand-in (see bench/gpu). The
// baseline, in the same run, is the bare loop over the same quads (see BareLoop). The figures: the
// frame's share of the 16.7 ms budget of a frame at 60 per second (the goal: under 0.12), its ratio
// to the bare loop, and its draw calls over the distinct texture-and-state combinations the tree
// asks for (the goal: at most 1.25).
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "../gpu/BareLoop.h"
#include "../gpu/PaintStates.h"
#include "../gpu/RecordingGl.h"
#include "data/GameSessionData.h"
#include "data/manager/GameStaticDataManager.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StaticRowCaches.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/comm/AssetManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/vell/FilterParser.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuRenderer.h"
#include "play/PlayArbiter.h"
#include "play/PlayPipe.h"
#include "play/PlaySessionViews.h"
#include "play/StaticPlayCatalogue.h"
#include "play/load/PlayAssetLoader.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/ClientUI.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/PlayHud.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/ProposalPlayViews.h"
#include "play/ui/SpeedPlayViews.h"
#include "support/ProcessState.h"
#include "ui/GameUiManagerMobile.h"

using namespace tulvane;
using tulvane::bench::InTurn;

namespace {

constexpr int kW = 640, kH = 960;
constexpr double kFrame = 1.0 / 60;
constexpr double kBudget = 1.0 / 60;
constexpr int kRows = 30;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <class Row>
void Rows(const std::string& key, const char* file) {
    auto document = std::make_shared<pugi::xml_document>();
    document->load_file((std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / file).c_str());
    StaticDataManager::Get().loadIndividualXML(key, key, StaticDataObject::Factory<Row>(),
                                               document);
}

// Every file of a visit is there at once.
class InstantLoader final : public PlayAssetLoader {
public:
    void loadPackage(const std::string&, const std::string&, std::function<void()> done) override {
        done();
    }
    void loadThumbnail(const std::string&, std::function<void()> done) override { done(); }
    void start() override {}
    double progress() override { return 1; }
};

// The client and the HUD of the play screen; nothing else of the session shows.
class SessionScreens final : public PlaySessionViews {
public:
    void hideMenuHud() override {}
    void showLoading(NewLoadController&) override {}
    void hideLoading() override {}
    void showClient(const std::string& asset) override { ClientUI::Show(asset); }
    void hideClient() override { ClientUI::Hide(); }
    void showHud() override { PlayHud::Show(); }
    void hideHud() override { PlayHud::Hide(); }
    void showResult(const PlayRewardData&) override {}
    void hideResult() override {}
    void disposeProductImage(const std::string&) override {}
    void showEndCutscene() override {}
    void enterMainMenu(bool) override {}
    void showRefused(bool) override {}
};

// The play screen of a proposal visit in its shop, on the fake platform.
struct PlayScene {
    PlayScene() {
        testing::ResetProcessState();
        platform = std::make_unique<platform::FakePlatform>();
        display = std::make_unique<platform::gpu::GpuDisplay>(nullptr, platform->stage,
                                                              platform::gpu::GpuRect{0, 0, kW, kH},
                                                              nullptr, platform->loop);
        ErrorManager::Get().setDevMode(false);
        Singleton::Init<GameUiManagerMobile>();
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform->stage);
        platform->frame();
        auto container = std::make_shared<platform::gpu::GpuGroup>();
        display->root()->addChild(container);
        GameUiManager::Get().init();
        GameUiManager::Get().setup(container);

        StfImageDecoder::HoldForTests([](StfImageDecoder::Job job) { job(); });
        StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
        StfManager::Get().loadEmbeddedStf(
            "playui_stf", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "playui.stf"));
        for (const auto& entry : std::filesystem::directory_iterator(TULVANE_FONT_DIR)) {
            if (entry.path().extension() != ".fnt") continue;
            auto image = entry.path();
            image.replace_extension(".png");
            const std::string bytes = Read(image);
            std::string error;
            FontManager::LoadEmbededBitmapFont(
                entry.path().stem().string(),
                platform::gpu::GpuPng::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size(), error),
                Read(entry.path()));
        }
        Singleton::Init<GameSessionData>();
        Config::IsLocal = true;
        SessionData::Get().init(Value::BagOf({{"asset_path", "bundle:"}, {"dev_mode", "0"}}));
        GameLoop::Get().setupAutoUpdate(platform->loop.frame);
        AsyncManager::Get().addToGameLoop();
        Singleton::Init<AssetManager>();
        Singleton::Init<GameStaticDataManager>();
        StaticRowCaches::ResetForTests();
        Rows<CategoryStaticDataObject>(CategoryStaticDataObject::KEY, "categories.xml");
        Rows<SlotStaticDataObject>(SlotStaticDataObject::KEY, "slots.xml");
        Rows<TagStaticDataObject>(TagStaticDataObject::KEY, "tags.xml");
        Rows<VendorStaticDataObject>(VendorStaticDataObject::KEY, "vendors.xml");
        Rows<ItemStaticDataObject>(ItemStaticDataObject::KEY, "items.xml");
        Rows<QuoteStaticDataObject>(QuoteStaticDataObject::KEY, "quotes.xml");
        QuoteStaticDataObject::SetSpeakerSource(
            []() -> std::optional<QuoteStaticDataObject::Speaker> {
                const auto& client = PlayPipe::Get().client();
                if (!client) return std::nullopt;
                return QuoteStaticDataObject::Speaker{client->type, client->isWalkIn,
                                                      client->mapPosition};
            });
        StfManager::Get().loadEmbeddedStf(
            "clientChloe", Read(std::filesystem::path(TULVANE_PACKAGE_DIR) / "clientChloe.stf"));

        PlayArbiter::Get().setup({&session, &proposal, &speed, nullptr, &catalogue, &loader});
        PlayClient client;
        client.id = "walkin-1";
        client.type = "chloe";
        client.asset = "clientChloe";
        client.isWalkIn = true;
        client.playType = ProposalController::GAME_TYPE;
        client.playDifficulty = "easy";
        client.categories = {"cake", "dress"};
        PlayPipe::Get().setClient(client);
        PlayArbiter::Get().start();
        for (int i = 0; i < 100 && !PlayControllers::Proposal(); ++i) advance();
        if (ProposalController* game = PlayControllers::Proposal()) game->gotoCategory("cake");
        // The shop's list with 30 rows.
        const auto all = ItemStaticDataObject::GetAll();
        std::vector<ProductListWidget::Item> rows(
            all.begin(), all.begin() + std::min<std::size_t>(kRows, all.size()));
        ProductListWidget::Get().setup("cake", rows, nullptr, true);
        list = ProductListWidget::Get().itemList().list();
        for (int i = 0; i < 60; ++i) advance();
    }

    void advance() {
        display->clock().advanceTime(kFrame);
        GameLoop::Get().update(kFrame);
    }

    std::unique_ptr<platform::FakePlatform> platform;
    std::unique_ptr<platform::gpu::GpuDisplay> display;
    StaticPlayCatalogue catalogue;
    InstantLoader loader;
    SessionScreens session;
    ProposalPlayViews proposal;
    SpeedPlayViews speed;
    std::shared_ptr<orvex::PooledList> list;
};

struct Bench {
    std::unique_ptr<PlayScene> scene;
    std::unique_ptr<platform::gpu::GpuRenderer> renderer;
    BareLoop bare;
    int states = 0, paintOrderRuns = 0;
    int frame = 0;
    std::string error;
};

[[gnu::noinline]] void Draw(Bench& b) {
    b.renderer->renderRoot(*b.scene->display->root(), 0, kW, kH,
                           platform::gpu::GpuRect{0, 0, kW, kH});
}

// The list scrolls 3 pixels a frame, from its top to its bottom and back.
[[gnu::noinline]] void ShopFrame(Bench& b) {
    auto& list = *b.scene->list;
    const double travel = list.maxVerticalScrollPosition();
    const double at = travel > 0 ? std::fmod(b.frame * 3.0, 2 * travel) : 0;
    ++b.frame;
    list.scrollToPosition(0, at < travel ? at : 2 * travel - at);
    b.scene->advance();
    Draw(b);
}

Bench& TheBench() {
    // Never torn down: at exit the platform's statics it would hand back (the HTTP
    // client's library state among them) may already be gone.
    static Bench& b = *new Bench;
    static bool made = false;
    if (made) return b;
    made = true;
    b.renderer = platform::gpu::GpuRenderer::Create(b.error);
    if (!b.renderer) return b;
    b.scene = std::make_unique<PlayScene>();
    Draw(b);  // the textures go up
    const PaintStates paint(*b.scene->display->root());
    b.states = paint.distinct();
    b.paintOrderRuns = paint.runs();
    RecordingGl::Get().capture(true);
    Draw(b);
    RecordingGl::Get().capture(false);
    if (!b.bare.build(RecordingGl::Get().takeCaptured(), b.states, b.error)) b.renderer.reset();
    return b;
}

void BM_ProposalShopFrameOverBareLoop(benchmark::State& state) {
    Bench& b = TheBench();
    if (!b.renderer) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    int most = 0, least = 1 << 30;
    double total = 0;
    InTurn(state).run(
        [&] {
            const auto start = InTurn::Clock::now();
            ShopFrame(b);
            total += std::chrono::duration<double>(InTurn::Clock::now() - start).count();
            most = std::max(most, b.renderer->drawCalls());
            least = std::min(least, b.renderer->drawCalls());
        },
        [&] { b.bare.frame(); });
    const double mean = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["budget_share"] = mean / kBudget;
    state.counters["draw_calls_most"] = most;
    state.counters["draw_calls_least"] = least;
    state.counters["states"] = b.states;
    state.counters["paint_order_runs"] = b.paintOrderRuns;
    state.counters["calls_per_state"] = b.states ? static_cast<double>(most) / b.states : 0;
    state.counters["quads"] = static_cast<double>(b.bare.quads());
}
BENCHMARK(BM_ProposalShopFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
