#pragma once

#include <string>

namespace tulvane::platform::gpu {

// The installed face a system-font text draws with: the family of that name when
// fontconfig finds one installed (names compare without case), otherwise the
// fallback face, so that a text never depends on what fontconfig would substitute.
class GpuSystemFont {
public:
    static constexpr const char* kFallback = "DejaVu Sans";

    GpuSystemFont() = delete;

    // Answers are kept for the process: the installed fonts do not change under it.
    static const std::string& Family(const std::string& fontName);
};

}  // namespace tulvane::platform::gpu
