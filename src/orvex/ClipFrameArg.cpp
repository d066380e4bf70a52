/*
 * Reads a frame argument as a number or a label, with `number` deciding which: " 12 " is the
 * number 12 and has no label, "intro" is a label.
 */
#include "orvex/ClipFrameArg.h"

#include "orvex/ClipNumbers.h"

namespace tulvane::orvex {

std::optional<double> ClipFrameArg::number() const {
    if (std::holds_alternative<std::monostate>(value_)) return 0.0;
    if (const double* n = std::get_if<double>(&value_)) return *n;
    return ClipNumbers::Decimal(std::get<std::string>(value_));
}

std::string_view ClipFrameArg::label() const {
    if (number()) return {};
    // The view points into this object's own text, so it must not outlive it.
    return std::get<std::string>(value_);
}

}  // namespace tulvane::orvex
