#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane::platform {

// Writes RGBA pixels (rows top first, not premultiplied) as a PNG file.
class PngFile {
  public:
    // False, with the reason in `error`, when the file cannot be written.
    static bool WriteRgba(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba, std::string& error);
};

}  // namespace tulvane::platform
