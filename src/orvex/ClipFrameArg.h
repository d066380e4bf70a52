#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tulvane::orvex {

// The frame that a clip operation is given: a number, or a text that is either a
// number (a decimal text, blanks around it allowed) or a label, or none (counts as 0).
// ConvertedClip resolves it to a frame of its timeline.
class ClipFrameArg {
public:
    ClipFrameArg() = default;
    ClipFrameArg(std::nullopt_t) {}
    ClipFrameArg(int frame) : value_(static_cast<double>(frame)) {}
    ClipFrameArg(double frame) : value_(frame) {}
    ClipFrameArg(const char* text) : value_(std::string(text ? text : "")) {}
    ClipFrameArg(std::string text) : value_(std::move(text)) {}
    ClipFrameArg(std::string_view text) : value_(std::string(text)) {}

    // The number it stands for, or none for a label.
    std::optional<double> number() const;
    // The label; empty for a number.
    std::string_view label() const;

private:
    std::variant<std::monostate, double, std::string> value_;
};

}  // namespace tulvane::orvex
