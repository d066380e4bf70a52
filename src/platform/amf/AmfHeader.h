/*
 * Holds one named value of a packet as plain data with memberwise equality; the packet codec
 * writes mustUnderstand as one byte, 0 or 1.
 */
#pragma once

#include <string>

#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf {

// A header of a remoting packet.
struct AmfHeader {
    std::string name;
    bool mustUnderstand = false;
    AmfValue value;

    friend bool operator==(const AmfHeader& a, const AmfHeader& b) noexcept {
        return a.name == b.name && a.mustUnderstand == b.mustUnderstand && a.value == b.value;
    }
};

}  // namespace tulvane::platform::amf
