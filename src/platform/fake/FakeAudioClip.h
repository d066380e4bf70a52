#pragma once

#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace tulvane::platform {

// A "decoded" sound of the fake device: the bytes it was made from, so that a test can
// tell its sounds apart.
class FakeAudioClip final : public AudioClip {
public:
    explicit FakeAudioClip(std::string bytes) : bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace tulvane::platform
