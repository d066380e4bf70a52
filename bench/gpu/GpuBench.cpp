// The CPU side of one frame of a realistic screen (see BenchScreen): walking the
// display tree, batching, writing the vertices and making the GL calls. The calls go
// to RecordingGl, which copies each upload as a driver must and draws nothing: with a
// real context the time would be the driver's (a software rasteriser's here), not
// ours. The baseline, in the same run, is a bare loop that writes the same vertices
// (each quad's corners through its transform, its texture coordinates, region and
// colour as given; in the renderer's two streams, positions and looks) into one pair
// of buffers per texture-and-state combination and draws each with one call: the
// least work that makes those vertices, with the fewest calls.
// Six frames are timed against it: the screen standing still; the screen in use,
// where the grid scrolls and a count on the HUD goes up every frame; the screen
// fading; the frame after the release of a texture nothing on it shows, and of one
// that the photos of a row show; and the screen's first frame, drawn from nothing.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../InTurn.h"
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

// One quad of the bare loop: the unit square's corners through `place`.
struct BareQuad {
    GpuMatrix place;
    float u[4], v[4];
    float region[4];
    std::uint8_t rgba[4];
    float mode;
};

// The quads of one texture-and-state combination.
struct BareGroup {
    RecordingGl::State state;
    std::size_t first = 0, count = 0;
};

struct Bench {
    std::unique_ptr<GpuRenderer> renderer;
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    std::shared_ptr<GpuGroup> rows;
    std::shared_ptr<GpuTextLabel> counter;
    std::vector<std::shared_ptr<GpuPicture>> rowPhotos;
    std::vector<std::shared_ptr<GpuTexture>> rowPhotoTextures;
    BenchScreen screen;
    // The screen built anew, for its first frame.
    std::shared_ptr<GpuRoot> fresh;
    int frame = 0;
    int states = 0, paintOrderRuns = 0;
    std::vector<BareQuad> quads;
    std::vector<BareGroup> groups;
    // The vertices in the renderer's two streams, and a buffer for each.
    std::vector<GpuVertex::Position> barePositions;
    std::vector<GpuVertex::Look> bareLooks;
    unsigned positionBuffer = 0, lookBuffer = 0;
    unsigned bareIndices = 0;  // six a quad, over four vertices each
    std::string error;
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
    static const GpuPoint kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    GpuVertex::Position* position = b.barePositions.data();
    GpuVertex::Look* look = b.bareLooks.data();
    for (const BareQuad& q : b.quads) {
        for (int k = 0; k < 4; ++k) {
            const GpuPoint p = q.place.apply(kCorners[k]);
            *position++ = GpuVertex::Position{static_cast<float>(p.x), static_cast<float>(p.y)};
            *look++ = GpuVertex::Look{q.u[k],      q.v[k],      q.region[0], q.region[1],
                                      q.region[2], q.region[3], q.rgba[0],   q.rgba[1],
                                      q.rgba[2],   q.rgba[3],   q.mode};
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.bareIndices);
    for (const BareGroup& g : b.groups) {
        glBindTexture(GL_TEXTURE_2D, g.state.texture);
        glBlendFunc(g.state.blendSource, g.state.blendTarget);
        glBindBuffer(GL_ARRAY_BUFFER, b.positionBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.count * 4 * sizeof(GpuVertex::Position)),
                     b.barePositions.data() + g.first * 4, GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, b.lookBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.count * 4 * sizeof(GpuVertex::Look)),
                     b.bareLooks.data() + g.first * 4, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

// The bare loop's quads, from the vertices of one frame the renderer drew: grouped by
// the state they were drawn in and, inside masks, by which mask.
bool BuildBareLoop(Bench& b, const std::vector<RecordingGl::Draw>& draws) {
    using Key = std::tuple<unsigned, int, unsigned, unsigned, bool, int, unsigned, bool, int>;
    std::map<Key, std::vector<BareQuad>> byState;
    std::vector<Key> order;
    // The masks open: a mask is added by the stencil writes that raise one depth and
    // taken out by those that lower it again (a mask of several textures takes several).
    std::vector<int> open;
    int lastMask = 0;
    const RecordingGl::State* writing = nullptr;  // the write under way
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const RecordingGl::State& s = draws[i].state;
        const bool writes = !s.colourWrites && (s.stencilOp == GL_INCR || s.stencilOp == GL_DECR);
        const bool goesOn = writing && writes && s.stencilOp == writing->stencilOp &&
                            s.stencilRef == writing->stencilRef;
        if (writing && !goesOn && writing->stencilOp == GL_DECR && !open.empty()) open.pop_back();
        if (writes && !goesOn && s.stencilOp == GL_INCR) open.push_back(++lastMask);
        writing = writes ? &s : nullptr;
        // Without the stencil test, its settings do not matter.
        const int mask = s.stencilTest && !open.empty() ? open.back() : 0;
        const Key key{s.texture,
                      s.filter,
                      s.blendSource,
                      s.blendTarget,
                      s.stencilTest,
                      s.stencilTest ? s.stencilRef : 0,
                      s.stencilTest ? s.stencilOp : 0u,
                      s.colourWrites,
                      mask};
        auto [at, added] = byState.try_emplace(key);
        if (added) order.push_back(key);
        const auto& v = draws[i].positions;
        const auto& look = draws[i].looks;
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
            BareQuad bare;
            const GpuVertex::Position &o = v[q], &r = v[q + 1], &d = v[q + 2];
            bare.place = GpuMatrix{double(r.x) - o.x,
                                   double(r.y) - o.y,
                                   double(d.x) - o.x,
                                   double(d.y) - o.y,
                                   o.x,
                                   o.y};
            for (int k = 0; k < 4; ++k) {
                bare.u[k] = look[q + k].u;
                bare.v[k] = look[q + k].v;
            }
            const GpuVertex::Look& a = look[q];
            bare.region[0] = a.rx;
            bare.region[1] = a.ry;
            bare.region[2] = a.rw;
            bare.region[3] = a.rh;
            bare.rgba[0] = a.r;
            bare.rgba[1] = a.g;
            bare.rgba[2] = a.b;
            bare.rgba[3] = a.a;
            bare.mode = a.mode;
            at->second.push_back(bare);
        }
    }
    for (const Key& key : order) {
        const auto& quads = byState[key];
        BareGroup g;
        g.state = RecordingGl::State{std::get<0>(key), std::get<1>(key), std::get<2>(key),
                                     std::get<3>(key), std::get<4>(key), std::get<5>(key),
                                     std::get<6>(key), std::get<7>(key)};
        g.first = b.quads.size();
        g.count = quads.size();
        b.quads.insert(b.quads.end(), quads.begin(), quads.end());
        b.groups.push_back(g);
    }
    b.barePositions.resize(b.quads.size() * 4);
    b.bareLooks.resize(b.quads.size() * 4);
    glGenBuffers(1, &b.positionBuffer);
    glGenBuffers(1, &b.lookBuffer);
    std::size_t most = 0;
    for (const BareGroup& g : b.groups) most = std::max(most, g.count);
    if (most * 4 > 65536) {
        b.error = "a state has more quads than 16-bit indices reach";
        return false;
    }
    std::vector<std::uint16_t> indices;
    for (std::size_t q = 0; q < most; ++q)
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<std::uint16_t>(q * 4 + k));
    glGenBuffers(1, &b.bareIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.bareIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    if (static_cast<int>(b.groups.size()) != b.states) {
        b.error = "the frame was drawn in " + std::to_string(b.groups.size()) +
                  " states, the screen asks for " + std::to_string(b.states);
        return false;
    }
    return true;
}

Bench& TheBench() {
    static Bench b;
    static bool made = false;
    if (made) return b;
    made = true;
    b.renderer = GpuRenderer::Create(b.error);
    if (!b.renderer) return b;
    b.screen.build(*b.root);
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
    if (!BuildBareLoop(b, RecordingGl::Get().takeCaptured())) b.renderer.reset();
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
    state.counters["quads"] = static_cast<double>(b.quads.size());
}

void BM_DisplayListFrame(benchmark::State& state) {
    Bench& b = TheBench();
    if (!Ready(state, b)) return;
    for (auto _ : state) DisplayListFrame(b);
    Figures(state, b);
}
BENCHMARK(BM_DisplayListFrame)->Unit(benchmark::kMicrosecond);

void BM_BareVertexLoop(benchmark::State& state) {
    Bench& b = TheBench();
    if (!Ready(state, b)) return;
    for (auto _ : state) BareLoopFrame(b);
    state.counters["draw_calls"] = static_cast<double>(b.groups.size());
    state.counters["quads"] = static_cast<double>(b.quads.size());
}
BENCHMARK(BM_BareVertexLoop)->Unit(benchmark::kMicrosecond);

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

void BM_ChangingFrame(benchmark::State& state) {
    Bench& b = TheBench();
    if (!Ready(state, b)) return;
    int most = 0;
    for (auto _ : state) {
        ChangingFrame(b);
        most = std::max(most, b.renderer->drawCalls());
    }
    Figures(state, b);
    state.counters["draw_calls_most"] = most;
}
BENCHMARK(BM_ChangingFrame)->Unit(benchmark::kMicrosecond);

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
// memory, untimed) and drawn once, every quad list made, every vertex written and the
// record built from nothing. Last, since the screen drawn after it is drawn afresh.
void BM_FirstFrameOverBareLoop(benchmark::State& state) {
    OverBareLoop<FirstFrame>(state, [] {
        Bench& b = TheBench();
        b.fresh.reset();
        b.fresh = std::make_shared<GpuRoot>();
        b.screen.build(*b.fresh);
    });
}
BENCHMARK(BM_FirstFrameOverBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
