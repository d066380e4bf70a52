#include "platform/gpu/GpuRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuRenderTarget.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform::gpu {

namespace {

constexpr int kMaxMaskDepth = 255;
constexpr float kMaskCutoff = 0.5f;
constexpr float kNoCutoff = -1.0f;

GpuRenderer* gActive = nullptr;
std::uint64_t gLastContextId = 0;

bool HasExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Pixels of a target to clip space. Framebuffers that are shown have their first
// row at the bottom; textures have theirs at the top, like bitmaps.
GpuMatrix ClipFromPixels(int width, int height, bool textureRows) {
    const double sx = 2.0 / width, sy = 2.0 / height;
    return textureRows ? GpuMatrix{sx, 0, 0, sy, -1, -1} : GpuMatrix{sx, 0, 0, -sy, -1, 1};
}

std::uint8_t Channel(std::uint32_t rgb, int shift, double alpha) {
    return static_cast<std::uint8_t>(((rgb >> shift) & 0xFF) * alpha + 0.5);
}

// A frame buffer with a colour texture and a stencil, made for one drawing.
struct ScratchTarget {
    unsigned texture = 0, framebuffer = 0, stencil = 0;
};

void AttachStencil(unsigned& stencil, int width, int height, bool packed) {
    glGenRenderbuffers(1, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    if (packed) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
}

unsigned NewTexture(int width, int height, const void* pixels) {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

}  // namespace

std::unique_ptr<GpuRenderer> GpuRenderer::Create(std::string& error) {
    std::unique_ptr<GpuRenderer> r(new GpuRenderer());
    if (!r->init(error)) return nullptr;
    gActive = r.get();
    return r;
}

bool GpuRenderer::init(std::string& error) {
    if (!glGetString(GL_VERSION)) {
        error = "GL: no current context";
        return false;
    }
    program_ = GpuQuadProgram::Create(error);
    if (!program_) return false;
    contextId_ = ++gLastContextId;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    packedStencil_ = HasExtension("GL_OES_packed_depth_stencil");
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = NewTexture(1, 1, white);
    return true;
}

GpuRenderer::~GpuRenderer() {
    if (gActive == this) gActive = nullptr;
    collectDead();
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (white_) glDeleteTextures(1, &white_);
}

GpuRenderer* GpuRenderer::Active() {
    return gActive;
}

void GpuRenderer::collectDead() {
    for (const auto& dead : GpuTextureSource::TakeDeadGl()) {
        if (dead.context != contextId_) continue;  // that context is gone, and its objects
        if (dead.name) glDeleteTextures(1, &dead.name);
        if (dead.framebuffer) glDeleteFramebuffers(1, &dead.framebuffer);
        if (dead.stencil) glDeleteRenderbuffers(1, &dead.stencil);
    }
}

void GpuRenderer::beginPass(unsigned framebuffer, int width, int height) {
    collectDead();
    inPass_ = true;
    writingMask_ = false;
    masksInUse_.clear();
    batches_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_BLEND);
    appliedBlend_ = GpuBlend::Inherit;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    program_->use();
    program_->setCutoff(kNoCutoff);
}

void GpuRenderer::endPass() {
    submit();
    inPass_ = false;
}

void GpuRenderer::renderRoot(const GpuRoot& root, unsigned framebuffer, int width, int height,
                             const GpuRect& viewport) {
    if (inPass_ || width <= 0 || height <= 0) return;
    beginPass(framebuffer, width, height);
    const std::uint32_t c = root.clearColor();
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const double sw = root.width() > 0 ? root.width() : viewport.width;
    const double sh = root.height() > 0 ? root.height() : viewport.height;
    const GpuMatrix toPixels{viewport.width / sw,  0,          0,
                             viewport.height / sh, viewport.x, viewport.y};
    drawNodeAt(root, ClipFromPixels(width, height, false) * toPixels * root.transformationMatrix(),
               1, GpuBlend::Normal);
    endPass();
}

GpuBitmap GpuRenderer::renderToBitmap(const GpuNode& node, const GpuMatrix& contentToBitmap,
                                      int width, int height, std::uint32_t clearRgb,
                                      double clearAlpha) {
    if (inPass_ || width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_)
        return GpuBitmap();
    ScratchTarget t;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    t.texture = NewTexture(width, height, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    AttachStencil(t.stencil, width, height, packedStencil_);
    GpuBitmap out;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        beginPass(t.framebuffer, width, height);
        const double a = std::clamp(clearAlpha, 0.0, 1.0);
        glClearColor(((clearRgb >> 16) & 0xFF) / 255.0f * a, ((clearRgb >> 8) & 0xFF) / 255.0f * a,
                     (clearRgb & 0xFF) / 255.0f * a, static_cast<float>(a));
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        drawNodeAt(node, ClipFromPixels(width, height, true) * contentToBitmap, 1,
                   GpuBlend::Normal);
        endPass();
        out = GpuBitmap(width, height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
    glDeleteRenderbuffers(1, &t.stencil);
    return out;
}

bool GpuRenderer::drawInto(GpuRenderTarget& target, const GpuNode& node, const GpuMatrix* transform,
                           double alpha) {
    GpuTextureSource& source = *target.source();
    if (inPass_ || target.isReleased() || !prepare(source)) return false;
    beginPass(source.gl().framebuffer, source.width(), source.height());
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    const GpuMatrix clip = ClipFromPixels(source.width(), source.height(), true);
    drawNodeAt(node, transform ? clip * *transform : clip * node.transformationMatrix(), alpha,
               GpuBlend::Normal);
    endPass();
    return true;
}

bool GpuRenderer::clearTarget(GpuRenderTarget& target, std::uint32_t rgb, double alpha) {
    GpuTextureSource& source = *target.source();
    if (inPass_ || target.isReleased() || !prepare(source)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, source.gl().framebuffer);
    const double a = std::clamp(alpha, 0.0, 1.0);
    glClearColor(((rgb >> 16) & 0xFF) / 255.0f * a, ((rgb >> 8) & 0xFF) / 255.0f * a,
                 (rgb & 0xFF) / 255.0f * a, static_cast<float>(a));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void GpuRenderer::drawChild(const GpuNode& child, const GpuDrawState& parent) {
    drawNodeAt(child, parent.matrix * child.transformationMatrix(), parent.alpha, parent.blend);
}

void GpuRenderer::drawNodeAt(const GpuNode& node, const GpuMatrix& world, double parentAlpha,
                             GpuBlend parentBlend) {
    if (!node.visible()) return;
    const double alpha = parentAlpha * node.alpha();
    if (alpha <= 0) return;
    const GpuDrawState state{world, alpha,
                             node.blend() == GpuBlend::Inherit ? parentBlend : node.blend()};
    if (node.mask() && !writingMask_)
        drawMasked(node, state);
    else
        node.draw(*this, state);
}

void GpuRenderer::drawMasked(const GpuNode& node, const GpuDrawState& state) {
    const GpuNode& mask = *node.mask();
    if (batches_.maskDepth() >= kMaxMaskDepth ||
        std::find(masksInUse_.begin(), masksInUse_.end(), &mask) != masksInUse_.end())
        return;
    GpuMatrix maskWorld;
    if (mask.parent()) {
        // A mask in another tree cannot be placed: nothing passes it.
        if (mask.top() != node.top()) return;
        maskWorld = state.matrix * mask.transformTo(&node);
    } else {
        maskWorld = state.matrix * mask.transformationMatrix();
    }
    masksInUse_.push_back(&mask);
    writeMask(mask, maskWorld, true);
    node.draw(*this, state);
    writeMask(mask, maskWorld, false);
    masksInUse_.pop_back();
}

void GpuRenderer::writeMask(const GpuNode& mask, const GpuMatrix& world, bool add) {
    batches_.beginMask(add);
    writingMask_ = true;
    mask.draw(*this, GpuDrawState{world, 1, GpuBlend::Normal});
    writingMask_ = false;
    batches_.endMask();
}

void GpuRenderer::addQuad(const GpuDrawState& state, const GpuRect& rect, std::uint32_t rgb,
                          const GpuTexture* texture, const GpuPoint* uv, bool smoothing) {
    if (!inPass_) return;
    GpuTextureSource* source = texture ? texture->source().get() : nullptr;
    if (source && !ready(*source)) return;
    const GpuBlend blend = quadBlend(state);

    const GpuPoint corners[4] = {{rect.x, rect.y},
                                 {rect.right(), rect.y},
                                 {rect.x, rect.bottom()},
                                 {rect.right(), rect.bottom()}};
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        const GpuPoint p = state.matrix.apply(corners[i]);
        x[i] = static_cast<float>(p.x);
        y[i] = static_cast<float>(p.y);
    }
    const GpuBatchList::Area bounds{std::min(std::min(x[0], x[1]), std::min(x[2], x[3])),
                                    std::min(std::min(y[0], y[1]), std::min(y[2], y[3])),
                                    std::max(std::max(x[0], x[1]), std::max(x[2], x[3])),
                                    std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))};
    GpuVertex* out = batches_.add(GpuBatchList::State{source, smoothing, blend}, bounds);

    static const std::array<float, 4> kNoRegion{0, 0, 1, 1};
    const std::array<float, 4>& r = source ? texture->regionInSource() : kNoRegion;
    const float mode = !source             ? GpuVertex::MODE_COLOR
                       : texture->repeat() ? GpuVertex::MODE_REPEAT
                                           : GpuVertex::MODE_CLAMP;
    useColour(rgb, state.alpha);
    // Texture coordinates by corner; most quads show their whole region.
    static constexpr float kWholeU[4] = {0, 1, 0, 1}, kWholeV[4] = {0, 0, 1, 1};
    float u[4], v[4];
    const bool rotated = texture && texture->rotated();
    if (!uv && !rotated) {
        std::copy_n(kWholeU, 4, u);
        std::copy_n(kWholeV, 4, v);
    } else {
        static const GpuPoint kWhole[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const GpuPoint* t = uv ? uv : kWhole;
        for (int i = 0; i < 4; ++i) {
            // A rotated region is stored turned anticlockwise: the view's (s, t) lies at
            // (t, 1 - s) of the stored rectangle.
            const GpuPoint st = rotated ? GpuPoint{t[i].y, 1 - t[i].x} : t[i];
            u[i] = static_cast<float>(st.x);
            v[i] = static_cast<float>(st.y);
        }
    }
    // What the corners share, made once.
    GpuVertex corner{0,    0,          0,          0,          r[0],       r[1], r[2],
                     r[3], colour_[0], colour_[1], colour_[2], colour_[3], mode};
    for (int i = 0; i < 4; ++i) {
        corner.x = x[i];
        corner.y = y[i];
        corner.u = u[i];
        corner.v = v[i];
        out[i] = corner;
    }
}

void GpuRenderer::useColour(std::uint32_t rgb, double alpha) {
    // Quads come in runs of one colour (a label's glyphs, a nine-slice's parts).
    if (rgb == colourRgb_ && alpha == colourAlpha_) return;
    colourRgb_ = rgb;
    colourAlpha_ = alpha;
    const double a = std::clamp(alpha, 0.0, 1.0);
    colour_ = {Channel(rgb, 16, a), Channel(rgb, 8, a), Channel(rgb, 0, a),
               static_cast<std::uint8_t>(a * 255 + 0.5)};
}

void GpuRenderer::addQuads(const GpuDrawState& state, const GpuQuadList& quads) {
    if (!inPass_ || quads.quads().empty()) return;
    const GpuBlend blend = quadBlend(state);
    useColour(quads.rgb(), state.alpha);
    const bool smoothing = quads.smoothing();
    const GpuMatrix& m = state.matrix;
    GpuTextureSource* usable = nullptr;  // the source last found ready
    for (const GpuQuadList::Quad& q : quads.quads()) {
        GpuTextureSource* source = q.source;
        if (source != usable) {
            if (source && !ready(*source)) continue;
            usable = source;
        }
        // As GpuMatrix::apply does it, each corner's products made once.
        const double al = m.a * q.left, ar = m.a * q.right, ct = m.c * q.top, cb = m.c * q.bottom;
        const double bl = m.b * q.left, br = m.b * q.right, dt = m.d * q.top, db = m.d * q.bottom;
        const float x[4] = {static_cast<float>(al + ct + m.tx), static_cast<float>(ar + ct + m.tx),
                            static_cast<float>(al + cb + m.tx), static_cast<float>(ar + cb + m.tx)};
        const float y[4] = {static_cast<float>(bl + dt + m.ty), static_cast<float>(br + dt + m.ty),
                            static_cast<float>(bl + db + m.ty), static_cast<float>(br + db + m.ty)};
        const GpuBatchList::Area bounds{std::min(std::min(x[0], x[1]), std::min(x[2], x[3])),
                                        std::min(std::min(y[0], y[1]), std::min(y[2], y[3])),
                                        std::max(std::max(x[0], x[1]), std::max(x[2], x[3])),
                                        std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))};
        GpuVertex* out = batches_.add(GpuBatchList::State{source, smoothing, blend}, bounds);
        GpuVertex corner{0,           0,           0,           0,          q.region[0],
                         q.region[1], q.region[2], q.region[3], colour_[0], colour_[1],
                         colour_[2],  colour_[3],  q.mode};
        for (int i = 0; i < 4; ++i) {
            corner.x = x[i];
            corner.y = y[i];
            corner.u = q.u[i];
            corner.v = q.v[i];
            out[i] = corner;
        }
    }
}

void GpuRenderer::applyBlend(GpuBlend blend) {
    if (blend == appliedBlend_) return;
    appliedBlend_ = blend;
    switch (blend) {
        case GpuBlend::Add:
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case GpuBlend::Multiply:
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case GpuBlend::Screen:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
            break;
        case GpuBlend::None:
            glBlendFunc(GL_ONE, GL_ZERO);
            break;
        default:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void GpuRenderer::applyStencil(GpuBatchList::Kind kind, int stencil) {
    using Kind = GpuBatchList::Kind;
    const bool write = kind != Kind::Colour;
    if (!write && stencil == 0) {
        if (stencilTest_) glDisable(GL_STENCIL_TEST);
        stencilTest_ = false;
    } else {
        if (!stencilTest_) glEnable(GL_STENCIL_TEST);
        stencilTest_ = true;
        // Content passes where its masks all passed (depth k). Adding a mask passes
        // where the enclosing masks passed (k) and raises it to k+1; taking it out
        // passes at k+1 and lowers it back.
        const unsigned op = kind == Kind::MaskAdd      ? GL_INCR
                            : kind == Kind::MaskRemove ? GL_DECR
                                                       : GL_KEEP;
        if (stencil != stencilRef_ || op != stencilOp_) {
            glStencilFunc(GL_EQUAL, stencil, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, op);
            stencilRef_ = stencil;
            stencilOp_ = op;
        }
    }
    if (write != stencilWrite_) {
        const GLboolean colour = write ? GL_FALSE : GL_TRUE;
        glColorMask(colour, colour, colour, colour);
        program_->setCutoff(write ? kMaskCutoff : kNoCutoff);
        stencilWrite_ = write;
    }
}

void GpuRenderer::submit() {
    batches_.finish();
    lastDrawCalls_ = 0;
    if (batches_.draws().empty()) return;
    // Walking the tree may have made textures; the state is set from scratch.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program_->setCutoff(kNoCutoff);
    stencilTest_ = stencilWrite_ = false;
    stencilRef_ = -1;
    stencilOp_ = 0;
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batches_.vertexCount() * sizeof(GpuVertex)),
                 batches_.vertices(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batches_.indexCount() * sizeof(std::uint16_t)),
                 batches_.indices(), GL_STREAM_DRAW);
    std::size_t base = 0;
    for (const GpuBatchList::Draw& draw : batches_.draws()) {
        applyStencil(draw.kind, draw.stencil);
        if (GpuTextureSource* texture = draw.state.texture) {
            auto& gl = texture->gl();
            glBindTexture(GL_TEXTURE_2D, gl.name);
            const int filter = draw.state.smoothing ? GL_LINEAR : GL_NEAREST;
            if (gl.filter != filter) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                gl.filter = filter;
            }
            program_->setTexel(1.0f / texture->width(), 1.0f / texture->height());
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
            program_->setTexel(1, 1);
        }
        applyBlend(draw.state.blend);
        if (draw.base != base) {
            base = draw.base;
            program_->pointAt(base * sizeof(GpuVertex));
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(draw.firstIndex * sizeof(std::uint16_t)));
        ++lastDrawCalls_;
    }
    if (base != 0) program_->pointAt(0);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program_->setCutoff(kNoCutoff);
}

bool GpuRenderer::prepare(GpuTextureSource& source) {
    if (source.released()) return false;
    auto& gl = source.gl();
    if (gl.context == contextId_) return !gl.failed;
    // New here (or left in a context that is gone): fill it in this one.
    gl = GpuTextureSource::GlState{};
    gl.context = contextId_;
    if (source.width() > maxTextureSize_ || source.height() > maxTextureSize_) {
        gl.failed = true;
        Runtime::diagnostics().trace("GPU: texture of " + std::to_string(source.width()) + "x" +
                                     std::to_string(source.height()) + " exceeds the limit of " +
                                     std::to_string(maxTextureSize_));
        return false;
    }
    if (source.isRenderStorage()) return makeRenderStorage(source);
    const GpuBitmap* pixels = source.pixels();
    if (!pixels) {
        gl.failed = true;  // its pixels were let go after an upload to an earlier context
        return false;
    }
    gl.name = NewTexture(source.width(), source.height(), pixels->data());
    gl.filter = GL_LINEAR;
    source.uploaded();
    return true;
}

bool GpuRenderer::makeRenderStorage(GpuTextureSource& source) {
    // Possibly made in the middle of a drawing (a picture shows a new target): the
    // framebuffer of that drawing is bound again afterwards.
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    auto& gl = source.gl();
    gl.name = NewTexture(source.width(), source.height(), nullptr);
    gl.filter = GL_LINEAR;
    glGenFramebuffers(1, &gl.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.name, 0);
    AttachStencil(gl.stencil, source.width(), source.height(), packedStencil_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    gl.failed = !complete;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    return complete;
}

}  // namespace tulvane::platform::gpu
