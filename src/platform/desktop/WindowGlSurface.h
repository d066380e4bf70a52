#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/gpu/GlSurface.h"

namespace tulvane::platform {

// OpenGL ES 2 in the SDL window, with an 8-bit stencil.
class WindowGlSurface final : public GlSurface {
public:
    // Null, with the reason in `error`, when the window gives no ES2 context.
    static std::unique_ptr<WindowGlSurface> Create(SDL_Window* window, std::string& error);
    ~WindowGlSurface() override;

    bool makeCurrent() override;
    void present() override;
    void resize(int, int) override {}
    int width() const override;
    int height() const override;
    unsigned framebuffer() const override { return 0; }
    bool headless() const override { return false; }

    // Set before the window is created.
    static void RequestAttributes();

private:
    WindowGlSurface(SDL_Window* window, SDL_GLContext context)
        : window_(window), context_(context) {}
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace tulvane::platform
