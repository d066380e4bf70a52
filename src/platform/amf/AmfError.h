#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tulvane::platform::amf {

// A malformed or refused AMF input, or a value that cannot be written. `offset()` is
// the byte position where reading stopped (0 for writing).
class AmfError : public std::runtime_error {
public:
    AmfError(const std::string& message, std::size_t offset);
    std::size_t offset() const noexcept { return offset_; }

private:
    std::size_t offset_;
};

}  // namespace tulvane::platform::amf
