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
#include <functional>
#include <vector>

#include "../InTurn.h"
#include "MenuBench.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/runtime/PointerEvent.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/map/MapScreen.h"

using namespace tulvane;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr int kDragFrames = 60;
constexpr double kDragStep = 10;

// The map's menu as the in-app restart leaves it: no screen built, the package read
// again (screens built once release their clip data), the HUD on another tab.
void Afresh(bench::Menu& menu) {
    GameUiManager& ui = GameUiManager::Get();
    ui.kill<MapScreen>();
    ui.kill<PlannerScreen>();
    ui.kill<MenuHud>();
    menu.reload({"ui"});
    MenuHud::Show();
    MenuHud::Get().gotoTab(MenuHud::TAB_PLANNER);
    menu.game.frames(1);
}

MapScreen& Map() {
    return *GameUiManager::Get().cached<MapScreen>();
}

void BM_OpenMapFromTheMenuHud(benchmark::State& state) {
    bench::Menu menu(true);
    const std::string path = bench::PackagePath("ui");
    bench::InTurn(state).run([&] { Afresh(menu); },
                             [&] {
                                 MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
                                 menu.game.frames(1);
                             },
                             [&] { bench::BarePackage(path); });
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
    bench::Menu menu(false);
    auto& pointer = menu.game.platform().stage.pointer;
    using Phase = platform::PointerEvent::Phase;
    const auto& content = Map().layout()->mc0_GameMapTopCenterGroup_mcContent;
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
    if (!Map().visible() || Map().desiredY() > 0)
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
