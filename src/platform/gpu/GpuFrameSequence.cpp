/*
 * Turns elapsed seconds into a frame index, carrying leftover time between calls. Frame changes
 * after construction go through show, which keeps index and texture in step.
 */
#include "platform/gpu/GpuFrameSequence.h"

#include <algorithm>
#include <stdexcept>

namespace tulvane::platform::gpu {

// The base is initialised before frames_, so it reads the front texture before the vector is moved
// from.
GpuFrameSequence::GpuFrameSequence(std::vector<std::shared_ptr<GpuTexture>> frames, double fps)
    : GpuPicture(frames.empty() ? nullptr : frames.front()), frames_(std::move(frames)) {
    if (frames_.empty()) throw std::invalid_argument("GpuFrameSequence: no frames");
    // Written as a negation so that NaN is refused too.
    if (!(fps > 0)) throw std::invalid_argument("GpuFrameSequence: frame rate must be positive");
    frameSeconds_ = 1 / fps;
}

void GpuFrameSequence::setCurrentFrame(int frame) {
    show(std::clamp(frame, 0, totalFrames() - 1));
    intoFrame_ = 0;
}

void GpuFrameSequence::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

void GpuFrameSequence::advanceTime(double seconds) {
    if (!playing_) return;
    intoFrame_ += seconds;
    int frame = current_;
    // At 12 fps, 0.2 s from the start of frame 0 steps to frame 2 and leaves about 0.033 s.
    while (intoFrame_ >= frameSeconds_) {
        if (frame == totalFrames() - 1) {
            if (!loop_) {
                // Holds the last frame: the time spent on it stops counting.
                playing_ = false;
                intoFrame_ = 0;
                break;
            }
            frame = 0;
        } else {
            ++frame;
        }
        intoFrame_ -= frameSeconds_;
    }
    show(frame);
}

void GpuFrameSequence::show(int frame) {
    current_ = frame;
    setTexture(frames_[static_cast<std::size_t>(frame)]);
}

}  // namespace tulvane::platform::gpu
