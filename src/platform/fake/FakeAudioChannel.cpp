/*
 * Counts repetitions as the test advances a play, and posts its finish once.
 */
#include "platform/fake/FakeAudioChannel.h"

namespace tulvane::platform {

FakeAudioChannel::FakeAudioChannel(std::shared_ptr<FakeAudioClip> clip, int loops, double volume,
                                   double pan, CompletionQueue& completions)
    : AudioChannel(volume, pan),
      clip_(std::move(clip)),
      loops_(loops < 0 ? 0 : loops),
      completions_(completions) {}

void FakeAudioChannel::advance() {
    if (!playing() || ending_) return;
    // With loops_ at 2, the third call makes the count 3 and ends the play.
    if (++repetitions_ > loops_) end();
}

void FakeAudioChannel::end() {
    if (!playing() || ending_) return;
    // Keeps a second end from posting while the first waits in the queue.
    ending_ = true;
    repetitions_ = loops_ + 1;
    completions_.post([self = shared_from_this()] { self->finish(); });
}

}  // namespace tulvane::platform
