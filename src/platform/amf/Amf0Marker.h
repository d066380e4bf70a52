#pragma once

#include <cstdint>

namespace tulvane::platform::amf {

// The AMF 0 markers a remoting packet uses around its AMF 3 values.
enum class Amf0Marker : std::uint8_t {
    StrictArray = 0x0A,
    // Switches to AMF 3 for the one value that follows.
    AvmPlus = 0x11,
};

}  // namespace tulvane::platform::amf
