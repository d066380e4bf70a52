#pragma once

#include <string_view>
#include <vector>

#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf {

// An AMF 3 array: the dense part (a list, indexes 0..n-1) and the associative part
// (named members, in their order).
class AmfArray {
public:
    std::vector<AmfValue> dense;
    std::vector<AmfMember> associative;

    AmfArray() = default;
    explicit AmfArray(std::vector<AmfValue> elements) : dense(std::move(elements)) {}

    // The first associative member of that name; null when there is none.
    const AmfValue* find(std::string_view name) const noexcept;

    friend bool operator==(const AmfArray& a, const AmfArray& b) noexcept {
        return a.dense == b.dense && a.associative == b.associative;
    }
};

}  // namespace tulvane::platform::amf
