#pragma once

#include <string>

#include "framework/core/debug/GameError.h"

namespace tulvane::orvex {

// Clip data that cannot be read or built: the import fails with this.
class ClipDataError : public GameError {
public:
    explicit ClipDataError(const std::string& message) : GameError(message) {}
};

}  // namespace tulvane::orvex
