// The CPU side of one frame of a realistic screen (see BenchScreen): walking the
// display tree, batching, writing the vertices and making the GL calls. The calls go
// to RecordingGl, which copies each upload as a driver must and draws nothing: with a
// real context the time would be the driver's (a software rasteriser's here), not
// ours. The baseline, in the same run, is a bare loop that writes the same vertices
// (each quad's corners through its transform, its texture coordinates, region and
// colour as given; in the renderer's two streams, positions and looks) into one pair
// of buffers per texture-and-state combination and draws each with one call: the
// least work that makes those vertices, with the fewest calls.
// Every row times a frame and the bare loop in turn and gives the frame's time as a
// ratio to the loop's (with the loop's own time, and both draw call counts, beside
// it). Seven frames are timed against it: the screen standing still; the screen in use,
// where the grid scrolls and a count on the HUD goes up every frame; the screen
// fading; the frame after the release of a texture nothing on it shows, and of one
// that the photos of a row show; the frame after those photos are hidden; and the
// screen's first frame, drawn from nothing after a frame of another screen. The first
// frame is timed against a second baseline as well, one that makes the same vertices
// from the tree as built (see BareTreeLoop): the bare loop above is handed the quads
// ready-made, while a first frame must first visit every object, work out its matrix
// and lay out its quads, which the second baseline does too, so that its ratio gives
// what the renderer adds.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../InTurn.h"
#include "BareLoop.h"
#include "BareTreeLoop.h"
#include "BenchScreen.h"
#include "PaintStates.h"
#include "RecordingGl.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuTexture.h"

using namespace tulvane::platform::gpu;
using tulvane::bench::InTurn;

namespace {

struct Bench {
    std::unique_ptr<GpuRenderer> renderer;
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    std::shared_ptr<GpuGroup> rows;
    std::shared_ptr<GpuTextLabel> counter;
    std::vector<std::shared_ptr<GpuPicture>> rowPhotos;
    std::vector<std::shared_ptr<GpuTexture>> rowPhotoTextures;
    BenchScreen screen;
    // The screen built anew, for its first frame; and again, for the first frame's
    // own baseline.
    std::shared_ptr<GpuRoot> fresh, freshForBare;
    // A screen of another kind (a loading screen: one picture), drawn before a first
    // frame is timed, as a screen opens after another one.
    std::shared_ptr<GpuRoot> other = std::make_shared<GpuRoot>();
    int frame = 0;
    int states = 0, paintOrderRuns = 0;
    BareLoop bare;
    std::unique_ptr<BareTreeLoop> bareTree;
    std::string error, treeError;
};

// Out of line, as a frame of the program is.
[[gnu::noinline]] void DisplayListFrame(Bench& b) {
    b.renderer->renderRoot(*b.root, 0, BenchScreen::WIDTH, BenchScreen::HEIGHT,
                           GpuRect{0, 0, BenchScreen::WIDTH, BenchScreen::HEIGHT});
}

// The coins as the HUD shows them: "12,450".
std::string Coins(int n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The screen in use: the grid scrolls 3 pixels a frame, from its top to its bottom
// and back, and the coins count up (from 12,450 to 17,449, and again: the sum keeps to
// its box, as the screen was laid out for).
[[gnu::noinline]] void ChangingFrame(Bench& b) {
    constexpr int kTravel = 880, kStep = 3;  // the grid's height less the viewport's
    const int at = b.frame * kStep % (2 * kTravel);
    ++b.frame;
    b.rows->setY(-(at < kTravel ? at : 2 * kTravel - at));
    b.counter->setText(Coins(12450 + b.frame % 5000));
    DisplayListFrame(b);
}

// The whole screen fades out over 30 frames and in again.
[[gnu::noinline]] void FadingFrame(Bench& b) {
    const int step = b.frame++ % 60;
    b.root->setAlpha(1 - (step < 30 ? step : 60 - step) / 60.0);
    DisplayListFrame(b);
}

[[gnu::noinline]] void BareLoopFrame(Bench& b) {
    b.bare.frame();
}

void BuildFresh(Bench& b, std::shared_ptr<GpuRoot>& root) {
    root.reset();
    root = std::make_shared<GpuRoot>();
    b.screen.build(*root);
}

void BuildOther(Bench& b) {
    b.other->resize(BenchScreen::WIDTH, BenchScreen::HEIGHT);
    GpuBitmap pixels(64, 64);
    pixels.fill(0xE0C0D0, 255);
    auto splash = std::make_shared<GpuPicture>(GpuTexture::FromBitmap(std::move(pixels)));
    splash->setScaleX(BenchScreen::WIDTH / 64.0);
    splash->setScaleY(BenchScreen::HEIGHT / 64.0);
    b.other->addChild(splash);
}

// The frame before a screen's first: one of another screen, so that the renderer holds
// that screen's record and batch plan, as it does when a screen opens (after a frame
// of the same screen built anew, its plan would still hold).
void OtherScreen(Bench& b) {
    b.renderer->renderRoot(*b.other, 0, BenchScreen::WIDTH, BenchScreen::HEIGHT,
                           GpuRect{0, 0, BenchScreen::WIDTH, BenchScreen::HEIGHT});
}

// The vertices of the draws, quad by quad, in an order of their own (a zero is a zero,
// whatever its sign).
std::vector<std::string> QuadsOf(const std::vector<RecordingGl::Draw>& draws) {
    std::vector<std::string> quads;
    const auto bytes = [](auto value, std::string& into) {
        for (float* f : value.floats()) *f += 0.0f;
        into.append(reinterpret_cast<const char*>(&value.v), sizeof(value.v));
    };
    struct Position {
        GpuVertex::Position v;
        std::array<float*, 2> floats() { return {&v.x, &v.y}; }
    };
    struct Look {
        GpuVertex::Look v;
        std::array<float*, 7> floats() { return {&v.u, &v.v, &v.rx, &v.ry, &v.rw, &v.rh, &v.mode}; }
    };
    for (const auto& d : draws) {
        for (std::size_t v = 0; v + 3 < d.positions.size(); v += 4) {
            std::string q;
            for (std::size_t k = v; k < v + 4; ++k) bytes(Position{d.positions[k]}, q);
            for (std::size_t k = v; k < v + 4; ++k) bytes(Look{d.looks[k]}, q);
            quads.push_back(std::move(q));
        }
    }
    std::sort(quads.begin(), quads.end());
    return quads;
}

// The bare first frame must make the frame's vertices, in the frame's states.
void CheckBareTree(Bench& b, const std::vector<RecordingGl::Draw>& frameDraws) {
    b.bareTree = std::make_unique<BareTreeLoop>();
    BuildFresh(b, b.freshForBare);
    RecordingGl::Get().capture(true);
    const bool drawn =
        b.bareTree->frame(*b.freshForBare, BenchScreen::WIDTH, BenchScreen::HEIGHT, b.treeError);
    RecordingGl::Get().capture(false);
    const auto bareDraws = RecordingGl::Get().takeCaptured();
    if (!drawn) return;
    if (b.bareTree->calls() != static_cast<std::size_t>(b.states) ||
        QuadsOf(bareDraws) != QuadsOf(frameDraws))
        b.treeError = "the bare first frame made other vertices than the frame (" +
                      std::to_string(b.bareTree->quads()) + " quads in " +
                      std::to_string(b.bareTree->calls()) + " draws; the frame " +
                      std::to_string(b.bare.quads()) + " in " + std::to_string(b.states) +
                      " states)";
}

Bench& TheBench() {
    static Bench b;
    static bool made = false;
    if (made) return b;
    made = true;
    b.renderer = GpuRenderer::Create(b.error);
    if (!b.renderer) return b;
    b.screen.build(*b.root);
    BuildOther(b);
    b.rows = b.screen.rows();
    b.counter = b.screen.counter();
    b.rowPhotos = b.screen.firstRowPhotos();
    for (const auto& photo : b.rowPhotos) b.rowPhotoTextures.push_back(photo->texture());
    const PaintStates paint(*b.root);
    b.states = paint.distinct();
    b.paintOrderRuns = paint.runs();
    RecordingGl::Get().capture(true);
    DisplayListFrame(b);
    RecordingGl::Get().capture(false);
    const auto draws = RecordingGl::Get().takeCaptured();
    if (!b.bare.build(draws, b.states, b.error)) b.renderer.reset();
    if (b.renderer) CheckBareTree(b, draws);
    return b;
}

bool Ready(benchmark::State& state, Bench& b) {
    if (b.renderer) return true;
    state.SkipWithError(b.error.c_str());
    return false;
}

void Figures(benchmark::State& state, const Bench& b) {
    const int calls = b.renderer->drawCalls();
    state.counters["draw_calls"] = calls;
    state.counters["states"] = b.states;
    state.counters["calls_per_state"] = static_cast<double>(calls) / b.states;
    state.counters["paint_order_runs"] = b.paintOrderRuns;
    state.counters["quads"] = static_cast<double>(b.bare.quads());
    state.counters["bare_draw_calls"] = static_cast<double>(b.bare.calls());
}

// A frame and the bare loop in turn in each iteration (see InTurn): the frame's
// time, and its ratio to the bare loop's (the goal: at most 1.3). `prepare` runs
// before both, untimed.
template <void (*Frame)(Bench&)>
void OverBareLoop(
    benchmark::State& state, void (*prepare)() = [] {}) {
    Bench& b = TheBench();
    if (!Ready(state, b)) return;
    int most = 0, kept = 0;
    InTurn(state).run(
        prepare,
        [&] {
            Frame(b);
            most = std::max(most, b.renderer->drawCalls());
            kept = b.renderer->keptObjects();
        },
        [&] { BareLoopFrame(b); });
    Figures(state, b);
    state.counters["draw_calls_most"] = most;
    state.counters["kept_objects"] = kept;
}

// The still screen is timed first, as built; the others after it.
void BM_StillFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<DisplayListFrame>(state);
}
// Its time is a hundredth of the bare loop's, which runs beside it: a fixed count, or
// a minimum time would run the pair a hundred times as long as the others.
BENCHMARK(BM_StillFrameOverBareLoop)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

void BM_ChangingFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<ChangingFrame>(state);
}
BENCHMARK(BM_ChangingFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The screen fading: every object is drawn in another alpha each frame.
void BM_FadingFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<FadingFrame>(state);
}
BENCHMARK(BM_FadingFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A texture released between the frames that nothing on the screen shows: nothing to
// draw afresh.
void BM_FreshFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<DisplayListFrame>(state,
                                   [] { GpuTexture::FromBitmap(GpuBitmap(1, 1))->release(); });
}
BENCHMARK(BM_FreshFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The photos of the grid's first row show a picture of their own (loaded apart from
// the atlases), drawn once; then it is released, and the frame after is timed: the
// photos and what holds them are drawn afresh.
void BM_ReleaseFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<DisplayListFrame>(state, [] {
        Bench& b = TheBench();
        GpuBitmap pixels(64, 64);
        pixels.fill(0x806040, 255);
        const auto own = GpuTexture::FromBitmap(std::move(pixels));
        for (const auto& photo : b.rowPhotos) photo->setTexture(own);
        DisplayListFrame(b);
        own->release();
    });
    // Back to their places in the atlas.
    Bench& b = TheBench();
    for (std::size_t i = 0; i < b.rowPhotos.size(); ++i)
        b.rowPhotos[i]->setTexture(b.rowPhotoTextures[i]);
}
BENCHMARK(BM_ReleaseFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For comparison, the frame after the same photos are hidden (their textures kept):
// what the same objects going from the picture costs.
void BM_HideFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<DisplayListFrame>(state, [] {
        Bench& b = TheBench();
        for (const auto& photo : b.rowPhotos) photo->setVisible(true);
        DisplayListFrame(b);
        for (const auto& photo : b.rowPhotos) photo->setVisible(false);
    });
    for (const auto& photo : TheBench().rowPhotos) photo->setVisible(true);
}
BENCHMARK(BM_HideFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void FirstFrame(Bench& b) {
    b.renderer->renderRoot(*b.fresh, 0, BenchScreen::WIDTH, BenchScreen::HEIGHT,
                           GpuRect{0, 0, BenchScreen::WIDTH, BenchScreen::HEIGHT});
}

// A screen's first frame: the same screen built anew (on the atlases already in GPU
// memory, untimed), after a frame of another screen, and drawn once: every vertex
// written, the record and the batch plan made from nothing. Last, since the screen
// drawn after it is drawn afresh.
void BM_FirstFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<FirstFrame>(state, [] {
        Bench& b = TheBench();
        BuildFresh(b, b.fresh);
        OtherScreen(b);
    });
}
BENCHMARK(BM_FirstFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void BareFirstFrame(Bench& b) {
    b.bareTree->frame(*b.freshForBare, BenchScreen::WIDTH, BenchScreen::HEIGHT, b.treeError);
}

// The same first frame against the least work that makes its vertices from the tree
// as built (see BareTreeLoop): what the renderer adds to a screen's first frame.
void BM_FirstFrameOverBareTreeLoop(benchmark::State& state) {
    Bench& b = TheBench();
    if (!Ready(state, b)) return;
    if (!b.treeError.empty()) {
        state.SkipWithError(b.treeError.c_str());
        return;
    }
    // Each built right before it is drawn, as a screen is.
    InTurn(state).run(
        [&] {
            BuildFresh(b, b.fresh);
            OtherScreen(b);
        },
        [&] { FirstFrame(b); }, [&] { BuildFresh(b, b.freshForBare); }, [&] { BareFirstFrame(b); });
    Figures(state, b);
    state.counters["bare_draw_calls"] = static_cast<double>(b.bareTree->calls());
}
BENCHMARK(BM_FirstFrameOverBareTreeLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
