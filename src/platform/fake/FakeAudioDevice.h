#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/fake/FakeAudioChannel.h"
#include "platform/runtime/CompletionQueue.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

// A deterministic audio device for tests: decoding keeps the bytes, every play is
// recorded in order and goes on until the test advances it, ends it or stops it.
class FakeAudioDevice final : public AudioDevice {
public:
    // The queue that carries the ends of plays; it must outlive the device.
    explicit FakeAudioDevice(CompletionQueue& completions = Runtime::completions())
        : completions_(completions) {}

    // Empty bytes do not decode; nor does anything while `decodeError` is set.
    std::shared_ptr<AudioClip> decode(std::string_view bytes) override;
    // Fails with `playError` while it is set.
    std::shared_ptr<AudioChannel> play(const std::shared_ptr<AudioClip>& clip, int loops,
                                       double volume, double pan) override;

    // Every play so far, the first first.
    const std::vector<std::shared_ptr<FakeAudioChannel>>& plays() const { return plays_; }
    std::vector<std::shared_ptr<FakeAudioChannel>> playing() const;
    // Ends every play that is still playing.
    void endAll();

    std::string decodeError;
    std::string playError;
    // Decodes asked for, those that failed included.
    int decodes = 0;

private:
    CompletionQueue& completions_;
    std::vector<std::shared_ptr<FakeAudioChannel>> plays_;
};

}  // namespace tulvane::platform
