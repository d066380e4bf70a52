#pragma once

#include <stdexcept>
#include <string>

namespace tulvane::orvex {

// An authored clip that cannot be written as clip data.
class ClipExportError : public std::runtime_error {
public:
    explicit ClipExportError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tulvane::orvex
