#pragma once

#include <string>
#include <string_view>

namespace tulvane::platform {

// MD5 digests as 32 lower-case hexadecimal digits.
class Md5 {
public:
    static std::string Hex(std::string_view bytes);
};

}  // namespace tulvane::platform
