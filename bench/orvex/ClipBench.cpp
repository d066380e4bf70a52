// 1000 playing clips of 30 objects each, advanced one frame by the animation clock,
// against a bare loop that writes the same matrices into the same objects, in the
// same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../InTurn.h"
#include "orvex/ConvertedClip.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuPicture.h"

using namespace tulvane::orvex;
using namespace tulvane::platform;
using namespace tulvane::platform::gpu;
using tulvane::bench::InTurn;

namespace {

constexpr int kClips = 1000, kObjects = 30, kFrames = 24, kRate = 24;
constexpr double kStep = 1.0 / kRate;

struct Scene {
    FakePlatform platform;
    GpuDisplay display{nullptr, platform.stage, GpuRect{0, 0, 640, 960}, nullptr, platform.loop};
    std::vector<std::shared_ptr<ConvertedClip>> clips;
    int frame = 1;  // the frame every clip shows

    Scene() {
        for (int c = 0; c < kClips; ++c) {
            std::vector<std::shared_ptr<GpuNode>> objects;
            for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_shared<GpuPicture>());
            auto data = std::make_shared<FrameData>(kFrames);
            for (int f = 1; f <= kFrames; ++f) {
                std::vector<ObjectFrameData> entries;
                for (int i = 0; i < kObjects; ++i) {
                    // Turned, scaled and moved differently on every frame.
                    const double angle = 0.1 * f + 0.3 * i + 0.01 * c;
                    const double scale = 1 + 0.02 * f;
                    ObjectFrameData e;
                    e.name = "o" + std::to_string(i);
                    e.transformationMatrix = GpuMatrix{scale * std::cos(angle),
                                                       scale * std::sin(angle),
                                                       -scale * std::sin(angle),
                                                       scale * std::cos(angle),
                                                       10.0 * i + f,
                                                       5.0 * f + c % 100};
                    e.alpha = 1;
                    e.gpuObject = objects[static_cast<std::size_t>(i)];
                    entries.push_back(e);
                }
                data->setFrame(f, std::move(entries));
            }
            auto clip = std::make_shared<ConvertedClip>();
            clip->setFrameRate(kRate);
            clip->setFrameData(data);
            clip->setSceneData(std::make_shared<const ConvertedClip::SceneList>(
                ConvertedClip::SceneList{{"main", {}, kFrames}}));
            clip->initFrame();
            clip->play();
            clips.push_back(clip);
        }
    }
    ~Scene() {
        for (auto& clip : clips) clip->dispose();
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void AdvanceClips(Scene& s) {
    s.display.clock().advanceTime(kStep);
    s.frame = s.frame % kFrames + 1;
}

// What a frame change must do at the least: each object takes its matrix of the frame.
void BareLoop(Scene& s) {
    for (const auto& clip : s.clips)
        for (const ObjectFrameData& e : clip->frameData()->frame(s.frame))
            e.gpuObject->setTransformationMatrix(e.transformationMatrix);
}

// Both in turn in each iteration, so that the machine's state weighs on them alike: the
// time is the clips', the ratio that over the bare loop (the goal: at most 2).
void BM_AdvanceClips(benchmark::State& state) {
    Scene& s = TheScene();
    InTurn(state).run([&] { AdvanceClips(s); }, [&] { BareLoop(s); });
    if (s.clips.front()->timelineFrame() != s.frame) state.SkipWithError("clips out of step");
}
BENCHMARK(BM_AdvanceClips)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
