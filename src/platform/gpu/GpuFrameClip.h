#pragma once

namespace tulvane::platform::gpu {

// A display object that shows one of a run of frames, counted from 0. While playing
// it steps through them by itself, from the end back to 0 when it loops, and stays on
// the last frame otherwise.
class GpuFrameClip {
public:
    virtual ~GpuFrameClip() = default;

    virtual int currentFrame() const = 0;
    // Kept within 0..totalFrames - 1; playing or not stays as it was.
    virtual void setCurrentFrame(int frame) = 0;
    virtual int totalFrames() const = 0;
    virtual bool loop() const = 0;
    virtual void setLoop(bool on) = 0;

    virtual void play() = 0;
    // Stays on the current frame.
    virtual void pause() = 0;
    // Back to frame 0, not playing.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

}  // namespace tulvane::platform::gpu
