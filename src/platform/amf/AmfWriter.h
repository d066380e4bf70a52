#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tulvane::platform::amf {

// Appends big-endian fields and AMF 3 variable-length integers to a byte buffer.
class AmfWriter {
public:
    explicit AmfWriter(std::string& out) : out_(out) {}

    void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void f64(double value);
    // 0 .. 2^29-1 in one to four bytes.
    void u29(std::uint32_t value);
    void bytes(std::string_view data) { out_.append(data); }

    std::size_t size() const noexcept { return out_.size(); }
    // Overwrites four bytes written earlier (a length known only afterwards).
    void patchU32(std::size_t at, std::uint32_t value);

private:
    std::string& out_;
};

}  // namespace tulvane::platform::amf
