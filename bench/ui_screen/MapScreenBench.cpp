// The story map in the running program (local mode, a new player, the GPU stage drawn
// into a headless surface when one can be made).
//
// Opening the map from the menu HUD: the game tab builds the map screen with its twelve
// step layouts, binds it and draws the first frame, against the least work on the menu
// package in the same run: reading its file, splitting it and decoding its images.
//
// Dragging the map: 60 frames, each with one move of the touch and the frame that
// follows (the touch, the easing, the clips; the CPU's share, so nothing is drawn), against a bare
// pass over the map's display tree per frame (each node's matrix joined with its parent's and
// applied to a corner). The longest frame of a drag is reported beside the budget of a frame at 60
// frames per second (the goal: no frame over 12 % of it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "controller/Arbiter.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/runtime/PngCodec.h"
#include "platform/runtime/PointerEvent.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/map/MapScreen.h"

using namespace tulvane;
using tulvane::testing::GameDriver;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr int kDragFrames = 60;
constexpr double kDragStep = 10;

std::string PackagePath() {
    return std::string(TULVANE_PACKAGE_DIR) + "/ui.stf";
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no package at " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program up to its menu, on the game tab, drawing into a headless surface or not.
struct Menu {
    GameDriver game;

    static GameDriver::Options Options(bool graphics) {
        GameDriver::Options options;
        options.graphics = graphics;
        return options;
    }
    explicit Menu(bool graphics) : game(Options(graphics)) {
        game.start();
        if (!game.runUntil([] { return Arbiter::Get().isLoaded(); }))
            throw std::runtime_error("the start-up load did not finish");
        // Read again from the built file, as the tests of the menu do: the start-up
        // load's read of it can come with images that fail to decode.
        StfManager::Get().unload("ui_stf");
        loadPackage();
        MenuHud::Show();
        MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
        game.frames(2);
    }
    void loadPackage() {
        bool loaded = false;
        StfManager::Get().loadEmbeddedStf("ui_stf", Read(PackagePath()),
                                          Callback([&loaded](std::string) { loaded = true; }));
        if (!game.runUntil([&loaded] { return loaded; }))
            throw std::runtime_error("the menu package did not load");
    }
    // The menu as the in-app restart leaves it: no screen built, the package read again
    // (screens built once release their clip data), the HUD on another tab.
    void afresh() {
        GameUiManager& ui = GameUiManager::Get();
        ui.kill<MapScreen>();
        ui.kill<PlannerScreen>();
        ui.kill<MenuHud>();
        StfManager::Get().unload("ui_stf");
        loadPackage();
        MenuHud::Show();
        MenuHud::Get().gotoTab(MenuHud::TAB_PLANNER);
        game.frames(1);
    }
    static MapScreen& map() { return *GameUiManager::Get().cached<MapScreen>(); }
};

// Reading the package file, splitting it (the description block inflated) and decoding
// each of its images.
void BarePackage(const std::string& path) {
    const std::string bytes = Read(path);
    StfFileParser::Progress progress;
    const StfFileContents contents = StfFileParser::Parse(bytes, progress);
    for (const auto& image : contents.images) {
        platform::PngCodec::Image decoded;
        std::string error;
        if (!platform::PngCodec::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + image.offset, image.length,
                decoded, error))
            throw std::runtime_error(error);
        benchmark::DoNotOptimize(decoded.rgba.data());
    }
}

void BM_OpenMapFromTheMenuHud(benchmark::State& state) {
    Menu menu(true);
    const std::string path = PackagePath();
    bench::InTurn(state).run([&] { menu.afresh(); },
                             [&] {
                                 MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
                                 menu.game.frames(1);
                             },
                             [&] { BarePackage(path); });
    state.counters["drawn"] = menu.game.surface() ? 1 : 0;
}
BENCHMARK(BM_OpenMapFromTheMenuHud)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each node's matrix joined with its parent's and applied to one corner.
double BarePass(const platform::gpu::GpuNode& node, const platform::gpu::GpuMatrix& parent) {
    const platform::gpu::GpuMatrix m = parent * node.transformationMatrix();
    double sum = m.apply({1, 1}).y;
    if (const auto* group = dynamic_cast<const platform::gpu::GpuGroup*>(&node))
        for (const auto& child : group->children()) sum += BarePass(*child, m);
    return sum;
}

void BM_DragTheMapSixtyFrames(benchmark::State& state) {
    // The program's own work of each frame: without a surface nothing is drawn.
    Menu menu(false);
    auto& pointer = menu.game.platform().stage.pointer;
    using Phase = platform::PointerEvent::Phase;
    const auto& content = Menu::map().layout()->mc0_GameMapTopCenterGroup_mcContent;
    std::vector<double> longestPerDrag;
    double worst = 0, total = 0;
    int frames = 0;
    bool up = true;
    bench::InTurn(state).run(
        [&] {
            // From the middle of the stage up, then back down, so the drag never stops at
            // an end of the map.
            pointer.emit(platform::PointerEvent{0, Phase::Began, 320, up ? 700.0 : 100.0});
        },
        [&] {
            double y = up ? 700 : 100, longest = 0;
            for (int i = 0; i < kDragFrames; ++i) {
                const auto start = std::chrono::steady_clock::now();
                y += up ? -kDragStep : kDragStep;
                pointer.emit(platform::PointerEvent{0, Phase::Moved, 320, y});
                menu.game.frames(1);
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
                longest = std::max(longest, ms);
                total += ms;
                ++frames;
            }
            pointer.emit(platform::PointerEvent{0, Phase::Ended, 320, y});
            up = !up;
            longestPerDrag.push_back(longest);
            worst = std::max(worst, longest);
        },
        [&] {
            double sum = 0;
            for (int i = 0; i < kDragFrames; ++i)
                sum += BarePass(*content, platform::gpu::GpuMatrix::Identity());
            benchmark::DoNotOptimize(sum);
        });
    if (!Menu::map().visible() || Menu::map().desiredY() > 0)
        state.SkipWithError("the drag did not scroll the map");
    // The longest frame of a drag, as the median over the drags: a burst of other work
    // on the machine spoils one drag, not the figure; the worst frame of all beside it.
    double longest = 0;
    if (!longestPerDrag.empty()) {
        const auto middle =
            longestPerDrag.begin() + static_cast<std::ptrdiff_t>(longestPerDrag.size() / 2);
        std::nth_element(longestPerDrag.begin(), middle, longestPerDrag.end());
        longest = *middle;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_share_of_budget"] = longest / kFrameBudgetMs;
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    state.counters["drawn"] = menu.game.surface() ? 1 : 0;
}
BENCHMARK(BM_DragTheMapSixtyFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
