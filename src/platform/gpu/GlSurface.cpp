/*
 * Asks GL directly for its text and pixels, so the surface's context must be current on the
 * calling thread.
 */
#include "platform/gpu/GlSurface.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace tulvane::platform {

std::string GlSurface::description() const {
    auto text = [](GLenum name) {
        // glGetString gives null on an error, and a std::string must not be built from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

std::vector<std::uint8_t> GlSurface::readPixels() const {
    const int w = width(), h = height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    if (w <= 0 || h <= 0) return pixels;
    // The binding is not put back: later drawing meant for another framebuffer must bind it again.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in; with h = 5 rows 0 and 4, then 1 and 3 change places, and row
    // 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = pixels.data() + y * row;
        std::uint8_t* b = pixels.data() + (h - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

}  // namespace tulvane::platform
