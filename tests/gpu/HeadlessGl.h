#pragma once

#include <memory>
#include <string>

#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuRenderer.h"

// Test support: an OpenGL ES 2 context without a window, and a renderer in it. Tests
// that need one skip where the machine has none.
struct HeadlessGl {
    std::unique_ptr<tulvane::platform::HeadlessGlSurface> surface;
    std::unique_ptr<tulvane::platform::gpu::GpuRenderer> renderer;
    std::string error;

    bool make(int width = 64, int height = 64) {
        surface = tulvane::platform::HeadlessGlSurface::Create(width, height, error);
        if (!surface) return false;
        renderer = tulvane::platform::gpu::GpuRenderer::Create(error);
        return renderer != nullptr;
    }
    ~HeadlessGl() {
        if (surface) surface->makeCurrent();
        renderer.reset();
    }
};

#define REQUIRE_GL(gl, ...) \
    if (!(gl).make(__VA_ARGS__)) GTEST_SKIP() << "no headless OpenGL ES 2: " << (gl).error
