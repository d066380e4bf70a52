#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"

namespace tulvane::platform {

// Sound playback: compressed audio (MP3, OGG, WAV) decoded from bytes in memory, and
// plays of decoded sounds with a loop count, a volume and a pan. Main thread only; the
// device keeps a channel alive until its play has ended or been stopped, so a caller
// may drop the channel and still hear of its end.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Throws AudioError when the bytes are no sound that the device can decode.
    virtual std::shared_ptr<AudioClip> decode(std::string_view bytes) = 0;
    // Starts the clip from its beginning; it plays 1 + loops times (a negative count
    // plays once). Throws AudioError when it cannot start.
    virtual std::shared_ptr<AudioChannel> play(const std::shared_ptr<AudioClip>& clip, int loops,
                                               double volume, double pan) = 0;
};

}  // namespace tulvane::platform
