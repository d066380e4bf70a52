#pragma once

#include <cstddef>
#include <string>

namespace tulvane::platform {

// Bytes as lower-case hexadecimal text, two digits a byte.
class HexText {
public:
    static std::string Of(const unsigned char* bytes, std::size_t size);
};

}  // namespace tulvane::platform
