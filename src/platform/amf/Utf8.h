#pragma once

#include <string_view>

namespace tulvane::platform::amf {

class Utf8 {
public:
    // Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValid(std::string_view bytes) noexcept;
};

}  // namespace tulvane::platform::amf
