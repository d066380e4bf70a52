/*
 * Checks text by stepping from one sequence to the next, taking eight bytes at once where they are
 * all ASCII. SequenceLength judges a single sequence, and its first 0 ends the check. Empty input
 * is valid.
 */
#include "platform/amf/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tulvane::platform::amf {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `p` (at most `left` bytes), 0 when ill-formed.
std::size_t SequenceLength(const unsigned char* p, std::size_t left) {
    unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // a continuation byte or an overlong two-byte form
    // The length is tested first, so a sequence cut off by the end is refused without reading past
    // it.
    if (lead < 0xE0) return left >= 2 && IsContinuation(p[1]) ? 2 : 0;
    if (lead < 0xF0) {
        if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return 0;
        // E0 9F BF would spell U+07FF, which fits in two bytes.
        if (lead == 0xE0 && p[1] < 0xA0) return 0;   // overlong
        if (lead == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (lead < 0xF5) {
        if (left < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3])) {
            return 0;
        }
        if (lead == 0xF0 && p[1] < 0x90) return 0;   // overlong
        if (lead == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

bool AllAscii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Tests the high bit of all eight bytes together, so byte order does not matter.
    return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

bool Utf8::IsValid(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        if (size - i >= 8 && AllAscii(p + i)) {
            i += 8;
            continue;
        }
        std::size_t length = SequenceLength(p + i, size - i);
        // Has to leave here, since adding 0 would repeat the loop forever.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace tulvane::platform::amf
