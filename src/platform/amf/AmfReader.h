#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/amf/AmfLimits.h"

namespace tulvane::platform::amf {

// A bounds-checked cursor over outside input. Every read checks what remains, and the
// budget of the limits (values and text bytes produced) is charged here, so one budget
// covers a whole packet. Every failure is an AmfError at the current position.
class AmfReader {
public:
    // Refuses input longer than the limit at once.
    AmfReader(std::string_view input, const AmfLimits& limits);

    std::size_t offset() const noexcept { return offset_; }
    std::size_t remaining() const noexcept { return input_.size() - offset_; }
    bool atEnd() const noexcept { return offset_ == input_.size(); }
    // Moves to a position read before (references are read again from there).
    void seek(std::size_t offset) noexcept { offset_ = offset; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    double f64();
    std::uint32_t u29();
    std::string_view bytes(std::size_t count);
    // `count` bytes that must be well-formed UTF-8.
    std::string_view utf8(std::size_t count);

    // A count of items that each take at least one byte cannot exceed what remains.
    void checkCount(std::size_t count, const char* what) const;
    void chargeValue();
    void chargeText(std::size_t bytes);
    const AmfLimits& limits() const noexcept { return limits_; }

    [[noreturn]] void fail(const std::string& message) const;

private:
    void need(std::size_t count) const;

    std::string_view input_;
    std::size_t offset_ = 0;
    AmfLimits limits_;
    // The budgets for this input: the limits' bounds, or less when its size bounds
    // the expansion.
    std::size_t maxValues_;
    std::size_t maxTextBytes_;
    std::size_t valuesLeft_;
    std::size_t textBytesLeft_;
};

}  // namespace tulvane::platform::amf
