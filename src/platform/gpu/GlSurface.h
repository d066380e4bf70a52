#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane::platform {

// An OpenGL ES 2 context and the framebuffer that frames are drawn into: the
// window's own, or one of our own when there is no window.
class GlSurface {
public:
    virtual ~GlSurface() = default;
    virtual bool makeCurrent() = 0;
    // Shows the frame (a window swaps buffers; headless does nothing).
    virtual void present() = 0;
    // Follows the stage: the headless framebuffer is remade at the new size.
    virtual void resize(int width, int height) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The framebuffer object to draw the stage into (0: the window's).
    virtual unsigned framebuffer() const = 0;
    virtual bool headless() const = 0;
    // The renderer's own text ("llvmpipe ... | OpenGL ES 3.2 Mesa ...").
    std::string description() const;
    // RGBA rows of the framebuffer, top row first.
    std::vector<std::uint8_t> readPixels() const;
};

}  // namespace tulvane::platform
