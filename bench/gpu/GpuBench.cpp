// 2000 pictures from 4 atlases, switching atlas every 50 pictures, drawn headless:
// the display list's frame against a bare loop that uploads the same vertices and
// draws them with one call per switch (the fewest calls possible), in the same run.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuadProgram.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuVertex.h"

using namespace tulvane::platform;
using namespace tulvane::platform::gpu;

namespace {

constexpr int kWidth = 640, kHeight = 960;
constexpr int kPictures = 2000, kAtlases = 4, kRun = 50, kRegions = 64, kCell = 64;
constexpr int kSwitches = kPictures / kRun;  // runs of one atlas: the least number of calls

struct Scene {
    std::unique_ptr<HeadlessGlSurface> surface;
    std::unique_ptr<GpuRenderer> renderer;
    std::shared_ptr<GpuRoot> root = std::make_shared<GpuRoot>();
    std::vector<std::shared_ptr<GpuAtlas>> atlases;
    std::vector<GpuBitmap> images;

    // The bare loop's own state.
    std::unique_ptr<GpuQuadProgram> program;
    unsigned vertexBuffer = 0, indexBuffer = 0;
    std::vector<unsigned> textures;
    std::vector<std::vector<GpuVertex>> runs;  // vertices per run, in clip space
    std::vector<int> runAtlas;

    bool ready = false;
};

GpuBitmap AtlasImage(int seed) {
    GpuBitmap b(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            b.setPixel(x, y,
                       static_cast<std::uint32_t>((x * 7 + y * 13 + seed * 0x404040) & 0xFFFFFF),
                       static_cast<std::uint8_t>(128 + ((x ^ y) & 127)));
    return b;
}

std::string AtlasXml() {
    std::string xml = "<TextureAtlas>";
    for (int i = 0; i < kRegions; ++i)
        xml += "<SubTexture name=\"r" + std::to_string(i) + "\" x=\"" +
               std::to_string(i % 8 * kCell) + "\" y=\"" + std::to_string(i / 8 * kCell) +
               "\" width=\"64\" height=\"64\"/>";
    return xml + "</TextureAtlas>";
}

void BuildDisplayList(Scene& s) {
    s.root->resize(kWidth, kHeight);
    s.root->setClearColor(0x102030);
    std::string error;
    for (int a = 0; a < kAtlases; ++a) {
        s.images.push_back(AtlasImage(a));
        s.atlases.push_back(
            GpuAtlas::Parse(AtlasXml(), GpuTexture::FromBitmap(s.images.back()), error));
    }
    for (int i = 0; i < kPictures; ++i) {
        const int atlas = (i / kRun) % kAtlases;
        auto p = std::make_shared<GpuPicture>(
            s.atlases[atlas]->region("r" + std::to_string(i % kRegions)));
        p->setPosition((i * 37) % (kWidth - 32), (i * 53) % (kHeight - 32));
        p->setScaleX(0.5);
        p->setScaleY(0.5);
        s.root->addChild(p);
    }
}

// The same quads the display list makes, computed once.
void BuildBareLoop(Scene& s) {
    std::string error;
    s.program = GpuQuadProgram::Create(error);
    glGenBuffers(1, &s.vertexBuffer);
    glGenBuffers(1, &s.indexBuffer);
    std::vector<std::uint16_t> indices;
    for (int q = 0; q < kRun; ++q) {
        const auto v = static_cast<std::uint16_t>(q * 4);
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<std::uint16_t>(v + k));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    for (const auto& image : s.images) {
        unsigned name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        s.textures.push_back(name);
    }
    const GpuMatrix clip{2.0 / kWidth, 0, 0, -2.0 / kHeight, -1, 1};
    for (int i = 0; i < kPictures; ++i) {
        if (i % kRun == 0) {
            s.runs.emplace_back();
            s.runAtlas.push_back((i / kRun) % kAtlases);
        }
        const auto& child = *s.root->childAt(i);
        const auto& pic = static_cast<const GpuPicture&>(child);
        const GpuRect& r = pic.texture()->region();
        const GpuMatrix world = clip * child.transformationMatrix();
        const GpuPoint corners[4] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
        const GpuPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            const GpuPoint p = world.apply(corners[k]);
            s.runs.back().push_back(
                GpuVertex{static_cast<float>(p.x), static_cast<float>(p.y),
                          static_cast<float>(uv[k].x), static_cast<float>(uv[k].y),
                          static_cast<float>(r.x / 512), static_cast<float>(r.y / 512), 0.125f,
                          0.125f, 255, 255, 255, 255, GpuVertex::MODE_CLAMP});
        }
    }
}

Scene& TheScene() {
    static Scene s;
    if (s.ready || s.surface) return s;
    std::string error;
    s.surface = HeadlessGlSurface::Create(kWidth, kHeight, error);
    if (!s.surface) {
        std::fprintf(stderr, "no headless OpenGL ES 2: %s\n", error.c_str());
        return s;
    }
    s.renderer = GpuRenderer::Create(error);
    if (!s.renderer) return s;
    BuildDisplayList(s);
    BuildBareLoop(s);
    s.ready = true;
    return s;
}

void DisplayListFrame(Scene& s) {
    s.renderer->renderRoot(*s.root, s.surface->framebuffer(), kWidth, kHeight,
                           GpuRect{0, 0, kWidth, kHeight});
    glFinish();
}

void BareLoopFrame(Scene& s) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.surface->framebuffer());
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0625f, 0.125f, 0.1875f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    s.program->use();
    s.program->setCutoff(-1);
    s.program->setTexel(1.0f / 512, 1.0f / 512);
    for (std::size_t r = 0; r < s.runs.size(); ++r) {
        glBindTexture(GL_TEXTURE_2D, s.textures[s.runAtlas[r]]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.runs[r].size() * sizeof(GpuVertex)),
                     s.runs[r].data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, kRun * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
}

void BM_DisplayListFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("no headless OpenGL ES 2");
        return;
    }
    for (auto _ : state) DisplayListFrame(s);
    state.counters["draw_calls"] = s.renderer->drawCalls();
    state.counters["lower_bound"] = kSwitches;
}
BENCHMARK(BM_DisplayListFrame)->Unit(benchmark::kMillisecond);

void BM_BareLoopFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("no headless OpenGL ES 2");
        return;
    }
    for (auto _ : state) BareLoopFrame(s);
    state.counters["draw_calls"] = kSwitches;
}
BENCHMARK(BM_BareLoopFrame)->Unit(benchmark::kMillisecond);

// Both in turn in each iteration, so that the machine's state is shared: reports the
// display list's time over the bare loop's (the goal: at most 1.3).
void BM_DisplayListOverBareLoop(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("no headless OpenGL ES 2");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double display = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        DisplayListFrame(s);
        const auto t1 = Clock::now();
        BareLoopFrame(s);
        const auto t2 = Clock::now();
        display += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = bare > 0 ? display / bare : 0;
    state.counters["draw_calls"] = s.renderer->drawCalls();
    state.counters["lower_bound"] = kSwitches;
}
BENCHMARK(BM_DisplayListOverBareLoop)->Unit(benchmark::kMillisecond);

}  // namespace
