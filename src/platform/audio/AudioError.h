#pragma once

#include <stdexcept>
#include <string>

namespace tulvane::platform {

// A sound that cannot be decoded or started, or an audio device that cannot open. The
// text says why, for the caller's trace.
class AudioError : public std::runtime_error {
public:
    explicit AudioError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tulvane::platform
