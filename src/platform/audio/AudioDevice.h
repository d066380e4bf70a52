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
//
// The program's own device is `Default()`: the one installed with `Install`, else the
// mixer device made on first use over Runtime::completions() (on SDL's dummy driver
// when headless, or when no sound device opens), and made again when that queue has
// changed (another runtime was installed). A test installs its own device on its fake
// completion queue, and installs nullptr before it goes.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Throws AudioError only when not even the dummy driver opens.
    static AudioDevice& Default();
    // The device Default() gives from now on; nullptr goes back to the made one.
    static void Install(AudioDevice* device);

    // Throws AudioError when the bytes are no sound that the device can decode.
    virtual std::shared_ptr<AudioClip> decode(std::string_view bytes) = 0;
    // Starts the clip from its beginning; it plays 1 + loops times (a negative count
    // plays once). Throws AudioError when it cannot start.
    virtual std::shared_ptr<AudioChannel> play(const std::shared_ptr<AudioClip>& clip, int loops,
                                               double volume, double pan) = 0;
};

}  // namespace tulvane::platform
