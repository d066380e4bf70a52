#pragma once

namespace tulvane::platform {

// A sound decoded whole into memory, ready to be played any number of times, also at
// once on several channels. Only the device that decoded it can play it.
class AudioClip {
public:
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

protected:
    AudioClip() = default;
};

}  // namespace tulvane::platform
