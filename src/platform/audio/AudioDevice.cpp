#include "platform/audio/AudioDevice.h"

#include <stdlib.h>

#include <string>

#include "platform/audio/AudioError.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

AudioDevice*& Installed() {
    static AudioDevice* installed = nullptr;
    return installed;
}

std::unique_ptr<MixerAudioDevice> OpenMixer(CompletionQueue& completions) {
    try {
        return std::make_unique<MixerAudioDevice>(completions);
    } catch (const AudioError& error) {
        // A machine without a sound device still runs the game, silently.
        Runtime::diagnostics().trace(std::string(error.what()) +
                                     "; sound goes to the dummy audio driver");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return std::make_unique<MixerAudioDevice>(completions);
    }
}

}  // namespace

AudioDevice& AudioDevice::Default() {
    if (AudioDevice* installed = Installed()) return *installed;
    static std::unique_ptr<MixerAudioDevice> made;
    static std::uint64_t madeFor = 0;
    if (!made || madeFor != Runtime::generation()) {
        // The mixer opens one device at a time: the old one closes first.
        made.reset();
        made = OpenMixer(Runtime::completions());
        madeFor = Runtime::generation();
        Runtime::ReleaseWithServices([] { made.reset(); });
    }
    return *made;
}

void AudioDevice::Install(AudioDevice* device) {
    Installed() = device;
}

}  // namespace tulvane::platform
