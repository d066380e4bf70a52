/*
 * Turns one play's volume, pan and stop into mixer calls on its channel number. Each call first
 * checks that the device still exists, since a channel can outlive it and holds it by plain
 * reference. A stop goes through the device, which compares generations before it halts.
 */
#include "platform/audio/MixerChannel.h"

#include <SDL_mixer.h>

#include <cmath>

#include "platform/audio/MixerAudioDevice.h"

namespace tulvane::platform {

MixerChannel::MixerChannel(MixerAudioDevice& device, std::weak_ptr<void> alive, int number,
                           std::uint64_t generation, std::shared_ptr<MixerClip> clip, double volume,
                           double pan)
    : AudioChannel(volume, pan),
      device_(device),
      alive_(std::move(alive)),
      number_(number),
      generation_(generation),
      clip_(std::move(clip)) {}

int MixerChannel::MixerVolume(double volume) {
    // On the mixer's scale of 0 to 128, a volume of 0.5 becomes 64.
    return static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME));
}

// A balance: the side the sound pans towards keeps full gain, the other fades out.
void MixerChannel::MixerPanning(double pan, std::uint8_t& left, std::uint8_t& right) {
    const double p = ClampPan(pan);
    // A pan of 0.25 gives left 191 (255 * 0.75 = 191.25, rounded) and right 255.
    left = static_cast<std::uint8_t>(std::lround(255.0 * (p > 0 ? 1.0 - p : 1.0)));
    right = static_cast<std::uint8_t>(std::lround(255.0 * (p < 0 ? 1.0 + p : 1.0)));
}

void MixerChannel::applyVolume() {
    if (alive_.expired()) return;
    Mix_Volume(number_, MixerVolume(volume()));
}

void MixerChannel::applyPan() {
    if (alive_.expired()) return;
    std::uint8_t left = 255, right = 255;
    MixerPanning(pan(), left, right);
    Mix_SetPanning(number_, left, right);
}

void MixerChannel::halt() {
    if (alive_.expired()) return;
    device_.halt(number_, generation_);
}

}  // namespace tulvane::platform
