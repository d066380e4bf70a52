#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/GpuBatchList.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuDrawState.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuQuadProgram.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

class GpuNode;
class GpuRenderTarget;
class GpuRoot;
class GpuTexture;
class GpuTextureSource;

// Draws display trees with OpenGL ES 2 in the context that is current when it is
// made. Everything becomes quads, gathered while the tree is walked into batches of
// one texture, sampling, blend mode and mask (quads of plain colour join any of
// them), and each batch is drawn with one call when the drawing ends. Batches are
// merged across paint order wherever that cannot change the picture: see
// GpuBatchList. Colours are premultiplied throughout. Masks go through the stencil
// buffer: the mask is drawn into it (its fragments below half alpha left out), the
// content is drawn where the stencil matches, and the mask is drawn again to take it
// out; masks nest.
class GpuRenderer {
public:
    // Null, with the reason in `error`, when the context cannot serve.
    static std::unique_ptr<GpuRenderer> Create(std::string& error);
    ~GpuRenderer();
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    // The renderer made last and still alive (what render targets draw with).
    static GpuRenderer* Active();

    // Clears the framebuffer to the root's clear colour and draws the root, its
    // coordinates (0..its width and height) filling `viewport` (framebuffer pixels,
    // origin at the top left).
    void renderRoot(const GpuRoot& root, unsigned framebuffer, int width, int height,
                    const GpuRect& viewport);
    // Draws the object into a new bitmap of the given size, cleared first to the
    // straight colour and alpha: `contentToBitmap` takes the object's own coordinates
    // to bitmap pixels (its own transform is not applied; its alpha, visibility and
    // mask are).
    GpuBitmap renderToBitmap(const GpuNode& node, const GpuMatrix& contentToBitmap, int width,
                             int height, std::uint32_t clearRgb, double clearAlpha);
    // Draws onto what the target already holds: with `transform` the object's own
    // coordinates go through it, else through the object's own transform. False when
    // the target is released or a drawing is already under way.
    bool drawInto(GpuRenderTarget& target, const GpuNode& node, const GpuMatrix* transform,
                  double alpha);
    bool clearTarget(GpuRenderTarget& target, std::uint32_t rgb, double alpha);

    // Draw calls of the last drawing finished (a frame, a bitmap or a target).
    int drawCalls() const { return lastDrawCalls_; }
    std::uint64_t contextId() const { return contextId_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // While a drawing runs: display objects call these.
    void drawChild(const GpuNode& child, const GpuDrawState& parent);
    // A quad over `rect` (the object's coordinates) in a straight colour times the
    // state's alpha, textured when a texture is given. `uv` holds the texture
    // coordinates of the corners top left, top right, bottom left, bottom right
    // (null: the whole texture).
    void addQuad(const GpuDrawState& state, const GpuRect& rect, std::uint32_t rgb,
                 const GpuTexture* texture = nullptr, const GpuPoint* uv = nullptr,
                 bool smoothing = true);
    // The quads of a list, in its colour times the state's alpha.
    void addQuads(const GpuDrawState& state, const GpuQuadList& quads);

private:
    GpuRenderer() = default;
    bool init(std::string& error);
    void beginPass(unsigned framebuffer, int width, int height);
    void endPass();
    void drawNodeAt(const GpuNode& node, const GpuMatrix& world, double parentAlpha,
                    GpuBlend parentBlend);
    void drawMasked(const GpuNode& node, const GpuDrawState& state);
    void writeMask(const GpuNode& mask, const GpuMatrix& world, bool add);
    void submit();
    void applyStencil(GpuBatchList::Kind kind, int stencil);
    // Whether the source is in GPU memory here (putting it there when it is not).
    bool ready(GpuTextureSource& source) {
        const auto& gl = source.gl();
        return (gl.context == contextId_ && !gl.failed && !source.released()) || prepare(source);
    }
    bool prepare(GpuTextureSource& source);
    bool makeRenderStorage(GpuTextureSource& source);
    void applyBlend(GpuBlend blend);
    GpuBlend quadBlend(const GpuDrawState& state) const {
        if (writingMask_ || state.blend == GpuBlend::Inherit) return GpuBlend::Normal;
        return state.blend;
    }
    // Makes `colour_` the premultiplied colour.
    void useColour(std::uint32_t rgb, double alpha);
    void collectDead();

    std::unique_ptr<GpuQuadProgram> program_;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    std::uint64_t contextId_ = 0;
    int maxTextureSize_ = 0;
    bool packedStencil_ = false;

    bool inPass_ = false;
    int lastDrawCalls_ = 0;
    GpuBatchList batches_;
    bool writingMask_ = false;
    // The state last set while batches are drawn.
    GpuBlend appliedBlend_ = GpuBlend::Inherit;
    bool stencilTest_ = false, stencilWrite_ = false;
    int stencilRef_ = -1;
    unsigned stencilOp_ = 0;
    // The colour of the last quad, premultiplied.
    std::uint32_t colourRgb_ = 0;
    double colourAlpha_ = 0;
    std::array<std::uint8_t, 4> colour_{0, 0, 0, 0};
    std::vector<const GpuNode*> masksInUse_;
};

}  // namespace tulvane::platform::gpu
