#pragma once

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// A game class that decides for itself whether it equals another value in a deep
// comparison (ObjectUtil::Compare). Only classes can: a bag member that happens to be
// named "customCompare" is data, never code.
class CustomComparable {
public:
    virtual ~CustomComparable() = default;
    virtual bool customCompare(const Value& other) const = 0;
};

}  // namespace tulvane
