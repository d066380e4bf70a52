/*
 * Decodes big-endian integers, doubles, variable-length integers and text from a byte view, and
 * keeps two budgets that count down. The fixed-size and byte reads check the bytes left before
 * they move the offset, so a failed one leaves the position at its start. The budgets are set in
 * the constructor and only shrink; no read charges them, so the caller has to do it for what it
 * produces.
 */
#include "platform/amf/AmfReader.h"

#include <algorithm>
#include <bit>

#include "platform/amf/AmfError.h"
#include "platform/amf/Utf8.h"

namespace tulvane::platform::amf {

namespace {

// The bound, or `factor` times the input's size when that is lower (never below one
// input byte's worth, so that an empty input still reads as truncated).
std::size_t Budget(std::size_t bound, std::size_t factor, std::size_t inputBytes) {
    // A factor of 0 turns the scaling off, and must leave here because the next test divides by
    // it.
    if (factor == 0) return bound;
    const std::size_t bytes = std::max<std::size_t>(inputBytes, 1);
    // Dividing keeps the product below from overflowing. With bound 1000 and factor 16, 62 bytes
    // pass (1000 / 16 = 62) and give 992, while 63 bytes give the bound.
    if (bytes > bound / factor) return bound;
    return std::min(bound, bytes * factor);
}

}  // namespace

AmfReader::AmfReader(std::string_view input, const AmfLimits& limits)
    : input_(input),
      limits_(limits),
      maxValues_(Budget(limits.maxValues, limits.maxExpansion, input.size())),
      maxTextBytes_(Budget(limits.maxTextBytes, limits.maxExpansion, input.size())),
      valuesLeft_(maxValues_),
      textBytesLeft_(maxTextBytes_) {
    if (input.size() > limits.maxInputBytes) {
        throw AmfError("input of " + std::to_string(input.size()) + " bytes exceeds the limit of " +
                           std::to_string(limits.maxInputBytes),
                       0);
    }
}

void AmfReader::need(std::size_t count) const {
    // Comparing with what remains, rather than adding count to the offset, cannot wrap around for
    // a huge count.
    if (count > remaining()) fail("truncated input");
}

std::uint8_t AmfReader::u8() {
    need(1);
    return static_cast<std::uint8_t>(input_[offset_++]);
}

std::uint16_t AmfReader::u16() {
    need(2);
    auto hi = static_cast<std::uint8_t>(input_[offset_]);
    auto lo = static_cast<std::uint8_t>(input_[offset_ + 1]);
    offset_ += 2;
    return static_cast<std::uint16_t>(hi << 8 | lo);
}

std::uint32_t AmfReader::u32() {
    need(4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(input_[offset_ + i]);
    offset_ += 4;
    return value;
}

double AmfReader::f64() {
    need(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | static_cast<std::uint8_t>(input_[offset_ + i]);
    offset_ += 8;
    return std::bit_cast<double>(bits);
}

// The first three bytes give seven bits each, their high bit saying that another follows; a fourth
// gives all eight, so 3 * 7 + 8 = 29. The bytes 81 00 read as 1 << 7 | 0 = 128.
std::uint32_t AmfReader::u29() {
    std::uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t byte = u8();
        if (!(byte & 0x80)) return value << 7 | byte;
        value = value << 7 | (byte & 0x7F);
    }
    return value << 8 | u8();
}

std::string_view AmfReader::bytes(std::size_t count) {
    need(count);
    std::string_view out = input_.substr(offset_, count);
    offset_ += count;
    return out;
}

std::string_view AmfReader::utf8(std::size_t count) {
    std::size_t start = offset_;
    std::string_view text = bytes(count);
    if (!Utf8::IsValid(text)) {
        // bytes() has already moved past the text; going back makes the error name where the text
        // starts.
        offset_ = start;
        fail("text is not valid UTF-8");
    }
    return text;
}

void AmfReader::checkCount(std::size_t count, const char* what) const {
    if (count > remaining()) {
        fail(std::string(what) + " count " + std::to_string(count) + " exceeds the input left");
    }
}

void AmfReader::chargeValue() {
    if (valuesLeft_ == 0) fail("more than " + std::to_string(maxValues_) + " values");
    --valuesLeft_;
}

void AmfReader::chargeText(std::size_t bytes) {
    if (bytes > textBytesLeft_) {
        fail("more than " + std::to_string(maxTextBytes_) + " bytes of text");
    }
    textBytesLeft_ -= bytes;
}

void AmfReader::fail(const std::string& message) const {
    throw AmfError(message, offset_);
}

}  // namespace tulvane::platform::amf
