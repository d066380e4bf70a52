/*
 * Changes and tests flags in one 32-bit word. Calls that take a bit number turn it into a one-bit
 * mask and pass that to the whole-word calls, so the wrapping of bit numbers is decided in one
 * place.
 */
#include "framework/core/datatypes/BitField.h"

#include "framework/core/math/GameMath.h"

namespace tulvane {

std::uint32_t BitField::Mask(std::int32_t bit) {
    // The low five bits of the number, also for negative numbers (-1 is bit 31).
    return 1u << (static_cast<std::uint32_t>(bit) & 31u);
}

BitField BitField::FromArray(const std::vector<std::int32_t>& bitIndexArray) {
    BitField field;
    for (std::int32_t bit : bitIndexArray) field.setBit(bit, true);
    return field;
}

void BitField::setAllBits(bool on) {
    // This replaces the word, so bits 28 to 31 are cleared either way: 0xF0000000 turned on
    // becomes 0x0FFFFFFF.
    bits_ = on ? kAllBits : 0;
}

void BitField::setBit(std::int32_t bit, bool on) {
    setBits(Mask(bit), on);
}

void BitField::setBits(std::uint32_t rawBitField, bool on) {
    if (on) {
        bits_ |= rawBitField;
    } else {
        bits_ &= ~rawBitField;
    }
}

void BitField::toggleBit(std::int32_t bit) {
    toggleBits(Mask(bit));
}

void BitField::toggleBits(std::uint32_t rawBitField) {
    bits_ ^= rawBitField;
}

bool BitField::isBitSet(std::int32_t bit) const {
    return (bits_ & Mask(bit)) != 0;
}

std::uint32_t BitField::countBits() const {
    return GameMath::CountBits(bits_);
}

}  // namespace tulvane
