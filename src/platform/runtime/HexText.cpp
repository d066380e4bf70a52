/*
 * Splits each byte into two digits, high half first, so leading zeros stay: 0x0A gives "0a", and
 * no bytes give an empty text.
 */
#include "platform/runtime/HexText.h"

namespace tulvane::platform {

std::string HexText::Of(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

}  // namespace tulvane::platform
