#pragma once

#include <memory>

#include "platform/audio/AudioChannel.h"
#include "platform/fake/FakeAudioClip.h"
#include "platform/runtime/CompletionQueue.h"

namespace tulvane::platform {

// A play of the fake device that goes on until the test moves it. Its end reaches the
// main thread the way the real device's does: through the completion queue, at the
// next drain, and not at all once the play has been stopped.
class FakeAudioChannel final : public AudioChannel,
                               public std::enable_shared_from_this<FakeAudioChannel> {
public:
    FakeAudioChannel(std::shared_ptr<FakeAudioClip> clip, int loops, double volume, double pan,
                     CompletionQueue& completions);

    const FakeAudioClip& clip() const { return *clip_; }
    int loops() const { return loops_; }
    bool stopped() const { return stopped_; }
    int repetitionsPlayed() const { return repetitions_; }

    // One repetition has played through; after the last (1 + loops) the play ends.
    void advance();
    // The sound plays to its end now.
    void end();

private:
    void applyVolume() override {}
    void applyPan() override {}
    void halt() override { stopped_ = true; }

    std::shared_ptr<FakeAudioClip> clip_;
    int loops_;
    CompletionQueue& completions_;
    int repetitions_ = 0;
    bool stopped_ = false;
    bool ending_ = false;
};

}  // namespace tulvane::platform
