/*
 * Turns bytes into fake clips and clips into recorded channels, throwing AudioError when the test
 * has set an error text. The device holds every channel it made, so that a finished play can still
 * be examined.
 */
#include "platform/fake/FakeAudioDevice.h"

#include "platform/audio/AudioError.h"

namespace tulvane::platform {

std::shared_ptr<AudioClip> FakeAudioDevice::decode(std::string_view bytes) {
    ++decodes;
    if (!decodeError.empty()) throw AudioError(decodeError);
    if (bytes.empty()) throw AudioError("No sound data");
    return std::make_shared<FakeAudioClip>(std::string(bytes));
}

std::shared_ptr<AudioChannel> FakeAudioDevice::play(const std::shared_ptr<AudioClip>& clip,
                                                    int loops, double volume, double pan) {
    auto fakeClip = std::dynamic_pointer_cast<FakeAudioClip>(clip);
    // A null clip or one of another type fails the cast, and is refused before playError is looked
    // at.
    if (!fakeClip) throw AudioError("The sound was not decoded by this audio device");
    if (!playError.empty()) throw AudioError(playError);
    auto channel =
        std::make_shared<FakeAudioChannel>(std::move(fakeClip), loops, volume, pan, completions_);
    plays_.push_back(channel);
    return channel;
}

std::vector<std::shared_ptr<FakeAudioChannel>> FakeAudioDevice::playing() const {
    std::vector<std::shared_ptr<FakeAudioChannel>> result;
    for (const auto& play : plays_) {
        if (play->playing()) result.push_back(play);
    }
    return result;
}

void FakeAudioDevice::endAll() {
    // No filter is needed: end() returns at once for a play that is not playing or is already
    // ending.
    for (const auto& play : plays_) play->end();
}

}  // namespace tulvane::platform
