#pragma once

#include <cstdint>
#include <string>

#include "platform/gpu/GpuTextLabel.h"

namespace tulvane::platform::controls {

// How the kit's texts look. Text is drawn with the bitmap font registered under the
// font name; bold, italic and underline are kept for kinds that draw them, which
// bitmap fonts do not.
struct TextFormat {
    std::string font;
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false, italic = false, underline = false;
    gpu::GpuTextLabel::HAlign align = gpu::GpuTextLabel::HAlign::Left;
    bool kerning = true;

    void applyTo(gpu::GpuTextLabel& label) const;
    bool operator==(const TextFormat&) const = default;
};

}  // namespace tulvane::platform::controls
