#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {
class GpuBitmapFont;
class GpuGroup;
class GpuNineSlice;
class GpuNode;
class GpuPicture;
class GpuRoot;
class GpuTextLabel;
class GpuTexture;
class GpuTextureSource;
}  // namespace tulvane::platform::gpu

// The baseline of a screen's first frame: the least work that makes the frame's
// vertices from the display tree as it was built. It walks the tree once, takes each
// object's matrix (worked out from its parts, as any first drawing must), makes each
// object's quads where they are written (a picture's one, a nine-slice's nine, a
// label's glyphs laid out along its lines), and writes them straight into one pair of
// buffers per texture and mask, each drawn with one call. A rectangle mask cuts the
// quads of its content, or, over content of more than a few hundred objects (whose
// cut edges would change as a list scrolls), is written into the stencil and lets
// its content through there, as the renderer decides. It keeps nothing for the frames
// after, and it draws in texture order, which shows the right picture only where
// nothing of one texture overlaps another's: a baseline, not a renderer. It knows the
// kinds, masks and labels of the benchmark's screen (upright, opaque, unwrapped labels
// without kerning, masks of one level), and refuses others.
class BareTreeLoop {
public:
    // Its index buffer, made once.
    BareTreeLoop();
    // False, with the reason, for a tree it cannot draw.
    bool frame(const tulvane::platform::gpu::GpuRoot& root, int width, int height,
               std::string& error);

    std::size_t quads() const { return quads_; }
    std::size_t calls() const { return calls_; }

private:
    using Matrix = tulvane::platform::gpu::GpuMatrix;
    // What a quad is drawn as: content, or the stencil mask added or taken out.
    enum class Kind { Content, MaskAdd, MaskRemove };
    // One texture's vertices, of one kind, in or out of the stencil mask.
    struct Stream {
        const tulvane::platform::gpu::GpuTextureSource* source = nullptr;
        Kind kind = Kind::Content;
        bool inMask = false;
        std::vector<tulvane::platform::gpu::GpuVertex::Position> positions;
        std::vector<tulvane::platform::gpu::GpuVertex::Look> looks;
        std::size_t quads = 0;
    };
    // Where a mask lets its content show, in clip space (left < right, bottom < top
    // as numbers go: clip space runs upward).
    struct Clip {
        float left, bottom, right, top;
    };
    // A quad as made, in its object's coordinates: its edges and the texture's
    // coordinates at them.
    struct Quad {
        double left, top, right, bottom;
        float u0, v0, u1, v1;
    };

    bool walk(const tulvane::platform::gpu::GpuNode& node, const Matrix& world, const Clip* clip);
    bool group(const tulvane::platform::gpu::GpuGroup& group, const Matrix& world,
               const Clip* clip);
    void picture(const tulvane::platform::gpu::GpuPicture& picture, const Matrix& world,
                 const Clip* clip);
    void nineSlice(const tulvane::platform::gpu::GpuNineSlice& slice, const Matrix& world,
                   const Clip* clip);
    bool label(const tulvane::platform::gpu::GpuTextLabel& label, const Matrix& world,
               const Clip* clip);
    const tulvane::platform::gpu::GpuBitmapFont* font(const std::string& name);
    // Its content through the stencil, between the mask's quad written in and out.
    bool stencilled(const tulvane::platform::gpu::GpuGroup& group,
                    const tulvane::platform::gpu::GpuPicture& mask, const Matrix& world,
                    const Matrix& maskWorld);
    Stream& stream(const tulvane::platform::gpu::GpuTextureSource* source);
    void applyState(const Stream& s);
    // Writes one quad of the texture, in that colour (premultiplied, packed), cut by the
    // clip when there is one.
    void write(const Quad& q, const Matrix& m, const tulvane::platform::gpu::GpuTexture& texture,
               std::uint32_t colour, const Clip* clip);
    void draw();

    std::vector<Stream> streams_;
    Stream* last_ = nullptr;
    Kind kind_ = Kind::Content;
    bool inMask_ = false;
    std::string fontName_;
    const tulvane::platform::gpu::GpuBitmapFont* font_ = nullptr;
    std::uint64_t fontVersion_ = 0;
    std::vector<std::uint32_t> text_;
    unsigned positionBuffer_ = 0, lookBuffer_ = 0, indices_ = 0;
    std::size_t quads_ = 0, calls_ = 0;
};
