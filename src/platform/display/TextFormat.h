#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tulvane::platform::display {

// The format of a run of text; a setting left unset takes the one under it (the
// field's default format, then the built-in one: DejaVu Sans, 12 pixels, black,
// left-aligned, no leading).
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;           // pixels
    std::optional<std::uint32_t> colour;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> align;  // "left", "center", "right", "justify"
    std::optional<double> leading;     // extra pixels between lines
    std::optional<std::string> url;    // a link's address

    // This format with every unset setting taken from `base`.
    TextFormat over(const TextFormat& base) const;
    // Every setting set: this format over the built-in one.
    TextFormat resolved() const;
    static TextFormat Builtin();

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

}  // namespace tulvane::platform::display
