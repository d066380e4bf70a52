#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedSprite.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuQuad.h"
#include "support/ProcessState.h"

// Clips on the animation clock of a display without a surface, with the process state
// reset around each test and error reports collected instead of thrown.
class ClipTest : public ::testing::Test {
protected:
    using Clip = tulvane::orvex::ConvertedClip;
    using ClipPtr = std::shared_ptr<Clip>;
    using NodePtr = std::shared_ptr<tulvane::platform::gpu::GpuNode>;

    ClipTest() {
        tulvane::ErrorManager::Get().setDevMode(false);
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
    }
    ~ClipTest() override { tulvane::testing::ResetProcessState(); }

    void advance(double seconds) { display.clock().advanceTime(seconds); }
    tulvane::platform::gpu::GpuClock& clock() { return display.clock(); }
    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    // A clip of `frames` frames whose frame f shows the quad "q<f>" alone, at x = f,
    // in one scene "main" unless scenes are given; set up and shown on frame 1.
    ClipPtr makeClip(int frames, std::vector<tulvane::orvex::ClipScene> scenes = {},
                     int frameRate = 24) {
        auto clip = std::make_shared<Clip>();
        auto data = std::make_shared<tulvane::orvex::FrameData>(frames);
        for (int f = 1; f <= frames; ++f) {
            auto quad = std::make_shared<tulvane::platform::gpu::GpuQuad>(1, 1, 0xFFFFFF);
            quad->setName("q" + std::to_string(f));
            tulvane::orvex::ObjectFrameData entry;
            entry.name = quad->name();
            entry.transformationMatrix = tulvane::platform::gpu::GpuMatrix::Translation(f, 0);
            entry.gpuObject = quad;
            data->setFrame(f, {entry});
        }
        if (scenes.empty()) scenes.push_back({"main", {}, frames});
        clip->setFrameRate(frameRate);
        clip->setFrameData(data);
        clip->setSceneData(std::make_shared<const Clip::SceneList>(std::move(scenes)));
        clip->setStopFrames(std::make_shared<Clip::StopFrames>());
        clip->initFrame();
        return clip;
    }
    // The name of the one child shown (or of the children, joined by ",").
    static std::string shown(const tulvane::platform::gpu::GpuGroup& group) {
        std::string s;
        for (const auto& c : group.children()) s += (s.empty() ? "" : ",") + c->name();
        return s;
    }

private:
    struct Reset {
        Reset() { tulvane::testing::ResetProcessState(); }
    } reset_;

protected:
    tulvane::platform::FakePlatform platform;
    tulvane::platform::gpu::GpuDisplay display{nullptr, platform.stage,
                                               tulvane::platform::gpu::GpuRect{0, 0, 64, 64},
                                               nullptr, platform.loop};
    std::vector<std::string> logged;
};
