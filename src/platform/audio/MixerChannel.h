#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/MixerClip.h"

namespace tulvane::platform {

class MixerAudioDevice;

// One play on a mixer channel. The mixer numbers its channels and reuses them, so a
// play is known by its channel number and the generation of that channel's use.
class MixerChannel final : public AudioChannel {
public:
    MixerChannel(MixerAudioDevice& device, std::weak_ptr<void> alive, int number,
                 std::uint64_t generation, std::shared_ptr<MixerClip> clip, double volume,
                 double pan);

    int number() const { return number_; }
    std::uint64_t generation() const { return generation_; }
    // The device's report that the play has ended by itself.
    void ended() { finish(); }

    // The mixer's settings for a volume and a pan.
    static int MixerVolume(double volume);
    static void MixerPanning(double pan, std::uint8_t& left, std::uint8_t& right);

private:
    void applyVolume() override;
    void applyPan() override;
    void halt() override;

    MixerAudioDevice& device_;
    std::weak_ptr<void> alive_;
    int number_;
    std::uint64_t generation_;
    std::shared_ptr<MixerClip> clip_;
};

}  // namespace tulvane::platform
