/*
 * Checks how GpuFrameSequence turns elapsed seconds into a current frame and the texture and size
 * that go with it. The tests advance a clip by hand, with no display or clock, and look at its
 * frame, texture and playing state after each step. They also cover seeking, pausing, stopping and
 * the arguments that the constructor refuses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gpu/GpuFrameSequence.h"
#include "platform/gpu/GpuTexture.h"

using namespace tulvane::platform::gpu;

namespace {

// Widths run 4, 5, 6 and so on, so the clip's width tells which frame it shows.
std::vector<std::shared_ptr<GpuTexture>> Frames(int n) {
    std::vector<std::shared_ptr<GpuTexture>> frames;
    for (int i = 0; i < n; ++i) frames.push_back(GpuTexture::FromBitmap(GpuBitmap(4 + i, 4)));
    return frames;
}

TEST(GpuFrameSequenceTest, PlaysAtItsFrameRate) {
    struct Case {
        const char* what;
        bool loop;
        // At 4 frames a second one advance is exactly one frame. Without looping, the clip reaches
        // frame 2 on the second advance and still plays; it stops on the third, when the last
        // frame has had its own quarter second.
        std::vector<int> frames;  // after each advance of a quarter second
        std::vector<bool> playing;
    };
    const Case cases[] = {
        {"looping", true, {1, 2, 0, 1}, {true, true, true, true}},
        {"once: holds the last frame", false, {1, 2, 2, 2}, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        const auto frames = Frames(3);
        GpuFrameSequence clip(frames, 4);
        clip.setLoop(c.loop);
        clip.advanceTime(1);
        EXPECT_EQ(clip.currentFrame(), 0) << c.what << ": not playing at first";
        clip.play();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            clip.advanceTime(0.25);
            EXPECT_EQ(clip.currentFrame(), c.frames[i]) << c.what << ", advance " << i + 1;
            EXPECT_EQ(clip.texture(), frames[static_cast<std::size_t>(c.frames[i])]) << c.what;
            EXPECT_EQ(clip.isPlaying(), c.playing[i]) << c.what << ", advance " << i + 1;
        }
    }
}

TEST(GpuFrameSequenceTest, SeekPauseAndStop) {
    const auto frames = Frames(4);
    GpuFrameSequence clip(frames, 10);
    EXPECT_EQ(clip.totalFrames(), 4);
    EXPECT_EQ(clip.width(), 4);
    clip.setCurrentFrame(2);
    EXPECT_EQ(clip.texture(), frames[2]);
    EXPECT_EQ(clip.width(), 6);
    // Out of range indices are clamped to the ends, not refused: 9 gives 3 and -1 gives 0.
    clip.setCurrentFrame(9);
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.setCurrentFrame(-1);
    EXPECT_EQ(clip.currentFrame(), 0);
    clip.play();
    clip.advanceTime(0.1);
    clip.pause();
    // At 10 frames a second this would be ten frames if paused time counted.
    clip.advanceTime(1);
    EXPECT_EQ(clip.currentFrame(), 1) << "paused where it was";
    clip.play();
    clip.stop();
    EXPECT_FALSE(clip.isPlaying());
    EXPECT_EQ(clip.currentFrame(), 0);
    EXPECT_EQ(clip.texture(), frames[0]);

    EXPECT_THROW(GpuFrameSequence({}), std::invalid_argument);
    // The list is not empty here, so the rate of 0 is what is refused.
    EXPECT_THROW(GpuFrameSequence(Frames(1), 0), std::invalid_argument);
}

}  // namespace
