/*
 * Appends numbers to a borrowed string, highest byte first whatever the machine's byte order, as
 * shifts pick the bytes. The string must outlive the writer. A length not yet known can be written
 * as a placeholder with u32, its position taken from size() beforehand, and filled in by patchU32.
 */
#include "platform/amf/AmfWriter.h"

#include <bit>

namespace tulvane::platform::amf {

void AmfWriter::u16(std::uint16_t value) {
    char b[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
    out_.append(b, 2);
}

void AmfWriter::u32(std::uint32_t value) {
    char b[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                 static_cast<char>(value >> 8), static_cast<char>(value)};
    out_.append(b, 4);
}

void AmfWriter::f64(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    char b[8];
    for (int i = 7; i >= 0; --i) {
        b[i] = static_cast<char>(bits);
        bits >>= 8;
    }
    out_.append(b, 8);
}

void AmfWriter::u29(std::uint32_t value) {
    // Drops the bits above 29, so a negative number keeps its 29-bit two's complement: -1 becomes
    // 0x1FFFFFFF, written as FF FF FF FF.
    value &= 0x1FFFFFFF;
    if (value < 0x80) {
        u8(static_cast<std::uint8_t>(value));
    } else if (value < 0x4000) {
        char b[2] = {static_cast<char>((value >> 7) | 0x80), static_cast<char>(value & 0x7F)};
        out_.append(b, 2);
    } else if (value < 0x200000) {
        char b[3] = {static_cast<char>((value >> 14) | 0x80),
                     static_cast<char>(((value >> 7) & 0x7F) | 0x80),
                     static_cast<char>(value & 0x7F)};
        out_.append(b, 3);
    } else {
        // The last byte carries eight bits, so the shifts are 8, 15 and 22. 0x200000 becomes 80 C0
        // 80 00.
        char b[4] = {static_cast<char>((value >> 22) | 0x80),
                     static_cast<char>(((value >> 15) & 0x7F) | 0x80),
                     static_cast<char>(((value >> 8) & 0x7F) | 0x80), static_cast<char>(value)};
        out_.append(b, 4);
    }
}

void AmfWriter::patchU32(std::size_t at, std::uint32_t value) {
    // Indexing does not extend the string, so all four bytes must already exist.
    out_[at] = static_cast<char>(value >> 24);
    out_[at + 1] = static_cast<char>(value >> 16);
    out_[at + 2] = static_cast<char>(value >> 8);
    out_[at + 3] = static_cast<char>(value);
}

}  // namespace tulvane::platform::amf
