#pragma once

#include <string>

#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf {

// A named member of an object or of an array's associative part.
struct AmfMember {
    std::string name;
    AmfValue value;

    friend bool operator==(const AmfMember& a, const AmfMember& b) noexcept {
        return a.name == b.name && a.value == b.value;
    }
};

}  // namespace tulvane::platform::amf
