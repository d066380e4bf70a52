#pragma once

#include <string>
#include <string_view>

namespace tulvane::platform {

// How a secret (a key, an access token, a session code) appears in a trace or a log:
// whether one is set, never any of its characters.
class SecretText {
public:
    static std::string Mask(std::string_view secret);
};

}  // namespace tulvane::platform
