/*
 * Keeps a play's clamped volume and pan, and ends it once, through stop or finish, whichever comes
 * first. After that the setters still store their values but no longer reach the device.
 */
#include "platform/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

namespace tulvane::platform {

AudioChannel::AudioChannel(double volume, double pan)
    : volume_(ClampVolume(volume)), pan_(ClampPan(pan)) {}

double AudioChannel::ClampVolume(double volume) {
    // clamp would pass NaN through, as its comparisons with NaN are false.
    return std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
}

double AudioChannel::ClampPan(double pan) {
    return std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0);
}

void AudioChannel::setVolume(double volume) {
    volume_ = ClampVolume(volume);
    if (playing_) applyVolume();
}

void AudioChannel::setPan(double pan) {
    pan_ = ClampPan(pan);
    if (playing_) applyPan();
}

void AudioChannel::stop() {
    if (!playing_) return;
    // Cleared before halt(), so a finish() reached from inside it fires nothing.
    playing_ = false;
    halt();
}

void AudioChannel::finish() {
    if (!playing_) return;
    playing_ = false;
    completed.emit();
}

}  // namespace tulvane::platform
