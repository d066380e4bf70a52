#pragma once

#include <memory>
#include <vector>

#include "platform/gpu/GpuAnimatable.h"
#include "platform/gpu/GpuFrameClip.h"
#include "platform/gpu/GpuPicture.h"

namespace tulvane::platform::gpu {

// A frame clip made of a sequence of textures, one per frame, shown at a fixed frame
// rate. It plays only while it is a member of an animation clock; it starts on frame
// 0, looping and not playing.
class GpuFrameSequence : public GpuPicture, public GpuFrameClip, public GpuAnimatable {
public:
    // Throws std::invalid_argument without frames or for a rate that is not positive.
    explicit GpuFrameSequence(std::vector<std::shared_ptr<GpuTexture>> frames, double fps = 12);

    int currentFrame() const override { return current_; }
    void setCurrentFrame(int frame) override;
    int totalFrames() const override { return static_cast<int>(frames_.size()); }
    bool loop() const override { return loop_; }
    void setLoop(bool on) override { loop_ = on; }

    void play() override { playing_ = true; }
    void pause() override { playing_ = false; }
    void stop() override;
    bool isPlaying() const override { return playing_; }

    void advanceTime(double seconds) override;

private:
    void show(int frame);

    std::vector<std::shared_ptr<GpuTexture>> frames_;
    double frameSeconds_;
    double intoFrame_ = 0;  // seconds spent on the current frame
    int current_ = 0;
    bool loop_ = true;
    bool playing_ = false;
};

}  // namespace tulvane::platform::gpu
