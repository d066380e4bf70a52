#pragma once

#include <SDL_stdinc.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerChannel.h"
#include "platform/runtime/CompletionQueue.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

// The audio device through the SDL mixer: opened when constructed, closed when
// destroyed, at most one at a time (the mixer is process-wide). Headless runs use
// SDL's dummy driver (SDL_AUDIODRIVER=dummy).
//
// The mixer reports a finished channel on its audio thread, and also from inside a
// halt. The report only posts the channel number and the generation of its current
// play to the completion queue; on the main thread a report whose play has been
// stopped, or whose channel has since been given to another play, is dropped. A play
// keeps its channel number until its end has been delivered, so a new play never takes
// the number of one whose end is still on its way.
class MixerAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 32;
    static constexpr int kFrequency = 44100;

    // Throws AudioError when no device opens or one is already open. The queue must
    // outlive the device.
    explicit MixerAudioDevice(CompletionQueue& completions = Runtime::completions());
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    std::shared_ptr<AudioClip> decode(std::string_view bytes) override;
    std::shared_ptr<AudioChannel> play(const std::shared_ptr<AudioClip>& clip, int loops,
                                       double volume, double pan) override;

    // How many channels hold a play whose end has not been delivered.
    int busyChannels() const;

    // A channel's stop.
    void halt(int number, std::uint64_t generation);

private:
    struct Slot {
        std::atomic<std::uint64_t> generation{0};
        std::shared_ptr<MixerChannel> play;
    };

    static void SDLCALL OnChannelFinished(int number);
    void open();
    int freeSlot() const;
    void postFinished(int number);
    void deliverFinished(int number, std::uint64_t generation);

    CompletionQueue& completions_;
    std::array<Slot, kChannels> slots_;
    // Shared with clips, channels and queued reports, which outlive the device at times.
    std::shared_ptr<MixerAudioDevice*> alive_;
};

}  // namespace tulvane::platform
