#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

#include "platform/gpu/GlSurface.h"

namespace tulvane::platform {

// OpenGL ES 2 without a window: EGL's surfaceless platform (Mesa's software
// rasteriser where there is no GPU) and a framebuffer of our own with a stencil.
class HeadlessGlSurface final : public GlSurface {
public:
    // Null, with the reason in `error`, when no such context can be made here.
    static std::unique_ptr<HeadlessGlSurface> Create(int width, int height, std::string& error);
    ~HeadlessGlSurface() override;

    bool makeCurrent() override;
    void present() override {}
    void resize(int width, int height) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    unsigned framebuffer() const override { return fbo_; }
    bool headless() const override { return true; }

private:
    HeadlessGlSurface() = default;
    bool makeFramebuffer(std::string& error);
    void dropFramebuffer();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    unsigned fbo_ = 0, colour_ = 0, stencil_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tulvane::platform
