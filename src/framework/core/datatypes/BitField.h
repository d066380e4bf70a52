#pragma once

#include <cstdint>
#include <vector>

namespace tulvane {

// A 32-bit flag word. Bit numbers are taken modulo 32 (bit 33 is bit 1).
class BitField {
public:
    explicit BitField(std::uint32_t rawBits = 0) : bits_(rawBits) {}
    // A word with each listed bit set.
    static BitField FromArray(const std::vector<std::int32_t>& bitIndexArray);

    void setAllBits(bool on);
    void setBit(std::int32_t bit, bool on);
    void setBits(std::uint32_t rawBitField, bool on);
    void toggleBit(std::int32_t bit);
    void toggleBits(std::uint32_t rawBitField);
    bool isBitSet(std::int32_t bit) const;
    // The bits set in both words (an AND); changes neither.
    std::uint32_t unionBits(const BitField& other) const { return bits_ & other.bits_; }

    std::uint32_t rawBits() const { return bits_; }
    void setRawBits(std::uint32_t rawBits) { bits_ = rawBits; }
    bool isClear() const { return bits_ == 0; }
    // 0 .. 32.
    std::uint32_t countBits() const;

private:
    // What setAllBits(true) sets: bits 0 to 27, not all 32. Change watchers rely on
    // it: a watcher for every change type holds this word.
    static constexpr std::uint32_t kAllBits = 0x0FFFFFFFu;

    static std::uint32_t Mask(std::int32_t bit);

    std::uint32_t bits_;
};

}  // namespace tulvane
