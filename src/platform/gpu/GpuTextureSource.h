#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/GpuBitmap.h"

namespace tulvane::platform::gpu {

// The pixels behind one or more textures: a bitmap waiting for the GPU, its copy in
// GPU memory, or the storage of a render target. The renderer uploads a bitmap the
// first time something on it is drawn, so textures can be made (and tested) without
// a GPU context.
class GpuTextureSource {
public:
    // What the renderer keeps of this source in one GPU context.
    struct GlState {
        std::uint64_t context = 0;  // the renderer's context id; 0: not in GPU memory
        unsigned name = 0;
        unsigned framebuffer = 0;  // render targets only
        unsigned stencil = 0;
        int filter = -1;  // the sampling last set on it
        bool failed = false;
    };

    explicit GpuTextureSource(GpuBitmap pixels);
    // Render storage of that size (at least 1x1), transparent until drawn into.
    GpuTextureSource(int width, int height);
    ~GpuTextureSource();
    GpuTextureSource(const GpuTextureSource&) = delete;
    GpuTextureSource& operator=(const GpuTextureSource&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderStorage() const { return renderStorage_; }
    bool released() const { return released_; }
    // Frees the pixels and the GPU copy; whatever shows this source draws nothing.
    void release();

    // The bitmap while it is still in memory: until uploaded, and after that only
    // when lost-context handling keeps it.
    const GpuBitmap* pixels() const { return pixels_.empty() ? nullptr : &pixels_; }
    // Whether the pixel is at least half opaque, where a mask lets content through.
    // Known for a source made from a bitmap, also after its pixels have left memory;
    // render storage counts as covered everywhere, a released source nowhere.
    bool coversPixel(int x, int y) const;

    // Lost-context handling (mobile devices): decoded pixels stay in memory after the
    // upload so that a new context can be filled again. Off on the desktop, where a
    // context is never lost.
    static void SetKeepPixels(bool keep);
    static bool KeepPixels();

    // Counts the releases of sources and of the views on them, so that what was worked
    // out from textures knows when to look at them again.
    static std::uint64_t Releases();
    // Tells sources apart, also after one has gone and another took its memory.
    std::uint64_t serial() const { return serial_; }
    // The serials of the sources released, or with a view on them released, after
    // `from` releases had been counted (in `serials`, maybe repeated): false when
    // there were too many since to be remembered.
    static bool ReleasedSince(std::uint64_t from, std::vector<std::uint64_t>& serials);

    // For the renderer.
    GlState& gl() { return gl_; }
    void uploaded();
    // GPU objects of sources that went away, to be deleted by the renderer of their
    // context (GL objects can only be deleted with their context current).
    static std::vector<GlState> TakeDeadGl();

private:
    friend class GpuTexture;
    void countRelease() const;
    void bury();

    std::uint64_t serial_;

    int width_ = 0;
    int height_ = 0;
    bool renderStorage_ = false;
    bool released_ = false;
    GpuBitmap pixels_;
    // A bit a pixel, rows top first, set where the pixel covers; none when all do
    // (opaque photos cost nothing).
    std::vector<std::uint8_t> coverage_;
    GlState gl_;
};

}  // namespace tulvane::platform::gpu
