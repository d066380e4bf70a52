#include "platform/gpu/GpuRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuGroup.h"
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

// Objects lie wherever they were made: the next one's fields are asked for while this
// one is drawn.
[[gnu::always_inline]] inline void PrefetchObject(const void* object) {
    const char* p = static_cast<const char*>(object);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
    __builtin_prefetch(p + 192);
    __builtin_prefetch(p + 256);
    __builtin_prefetch(p + 320);
}

using Doubles2 = double __attribute__((vector_size(16)));

// l * r, as GpuMatrix multiplies them (the same products and sums, in the same order),
// a column of the product, (a, b), (c, d) or (tx, ty), at a time from l's columns.
[[gnu::always_inline]] inline void MultiplyColumns(const Doubles2& first, const Doubles2& second,
                                                   const Doubles2& third, const GpuMatrix& r,
                                                   Doubles2 out[3]) {
    out[0] = first * r.a + second * r.b;
    out[1] = first * r.c + second * r.d;
    out[2] = first * r.tx + second * r.ty + third;
}

// The same for whole matrices: every object of a screen's first frame is placed so,
// and its record takes the columns as they come.
[[gnu::always_inline]] inline GpuMatrix Product(const GpuMatrix& l, const GpuMatrix& r) {
    static_assert(sizeof(GpuMatrix) == 6 * sizeof(double) && offsetof(GpuMatrix, c) == 16 &&
                  offsetof(GpuMatrix, tx) == 32);
    Doubles2 ab, cd, t, out[3];
    std::memcpy(&ab, &l.a, sizeof ab);
    std::memcpy(&cd, &l.c, sizeof cd);
    std::memcpy(&t, &l.tx, sizeof t);
    MultiplyColumns(ab, cd, t, r, out);
    GpuMatrix m;
    std::memcpy(&m.a, &out[0], sizeof out[0]);
    std::memcpy(&m.c, &out[1], sizeof out[1]);
    std::memcpy(&m.tx, &out[2], sizeof out[2]);
    return m;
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

// The corners of a quad in clip space, as GpuMatrix::apply places them (the matrix's
// translation added last); an upright matrix needs half the products.
[[gnu::always_inline]] inline void Place(const GpuMatrix& m, const GpuQuadList::Quad& q, float* x,
                                         float* y) {
    if (m.b == 0 && m.c == 0) {
        const float l = static_cast<float>(m.a * q.left + m.tx);
        const float r = static_cast<float>(m.a * q.right + m.tx);
        const float t = static_cast<float>(m.d * q.top + m.ty);
        const float b = static_cast<float>(m.d * q.bottom + m.ty);
        x[0] = x[2] = l;
        x[1] = x[3] = r;
        y[0] = y[1] = t;
        y[2] = y[3] = b;
        return;
    }
    const double al = m.a * q.left, ar = m.a * q.right, ct = m.c * q.top, cb = m.c * q.bottom;
    const double bl = m.b * q.left, br = m.b * q.right, dt = m.d * q.top, db = m.d * q.bottom;
    x[0] = static_cast<float>(al + ct + m.tx);
    x[1] = static_cast<float>(ar + ct + m.tx);
    x[2] = static_cast<float>(al + cb + m.tx);
    x[3] = static_cast<float>(ar + cb + m.tx);
    y[0] = static_cast<float>(bl + dt + m.ty);
    y[1] = static_cast<float>(br + dt + m.ty);
    y[2] = static_cast<float>(bl + db + m.ty);
    y[3] = static_cast<float>(br + db + m.ty);
}

[[gnu::always_inline]] inline GpuBatchList::Area Bounds(const float* x, const float* y) {
    return GpuBatchList::Area{std::min(std::min(x[0], x[1]), std::min(x[2], x[3])),
                              std::min(std::min(y[0], y[1]), std::min(y[2], y[3])),
                              std::max(std::max(x[0], x[1]), std::max(x[2], x[3])),
                              std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))};
}

// Writes the corners of a quad placed by a matrix that may turn it at `out`; around
// them placed.
[[gnu::always_inline]] inline GpuBatchList::Area WriteTurned(const GpuMatrix& m,
                                                             const GpuQuadList::Quad& q,
                                                             GpuVertex::Position* out) {
    float x[4], y[4];
    Place(m, q, x, y);
    for (int k = 0; k < 4; ++k) out[k] = GpuVertex::Position{x[k], y[k]};
    return Bounds(x, y);
}

// Around the quads placed so far, and the sum of their areas.
struct Cover {
    GpuBatchList::Area around{
        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    float area = 0;

    [[gnu::always_inline]] void add(float left, float top, float right, float bottom) {
        around.left = std::min(around.left, left);
        around.top = std::min(around.top, top);
        around.right = std::max(around.right, right);
        around.bottom = std::max(around.bottom, bottom);
        area += (right - left) * (bottom - top);
    }
};

// An upright matrix keeps the order of coordinates along each axis (it scales, maybe
// mirrors, and moves them; rounding does not reorder them either), so the quads'
// bounds all together are those of their extent, `low` {left, top} to `high` {right,
// bottom}, placed by `scale` {a, d} and `move` {tx, ty} with the products, sums and
// roundings of the corners', two edges at a time. Their area is weighed by the scale.
[[gnu::always_inline]] inline Cover UprightCover(const GpuRenderer::Pair& scale,
                                                 const GpuRenderer::Pair& move,
                                                 const GpuRenderer::Pair& low,
                                                 const GpuRenderer::Pair& high, double area) {
    using Floats2 = float __attribute__((vector_size(8)));
    const Floats2 start = __builtin_convertvector(low * scale + move, Floats2);
    const Floats2 end = __builtin_convertvector(high * scale + move, Floats2);
    // As std::min and std::max take the two edges of each axis.
    const Floats2 least = end < start ? end : start;
    const Floats2 most = start < end ? end : start;
    Cover cover;
    cover.around = GpuBatchList::Area{least[0], least[1], most[0], most[1]};
    cover.area = static_cast<float>(area * std::abs(scale[0] * scale[1]));
    return cover;
}

[[gnu::always_inline]] inline Cover UprightCover(const GpuMatrix& m, const GpuQuadList::Extent& e) {
    using Pair = GpuRenderer::Pair;
    return UprightCover(Pair{m.a, m.d}, Pair{m.tx, m.ty}, Pair{e.left, e.top},
                        Pair{e.right, e.bottom}, e.area);
}

// Writes the positions of the quads' vertices at `out`, placed by the matrix.
Cover WritePositions(const GpuMatrix& m, const GpuQuadList::Quad* quads, std::size_t n,
                     const GpuQuadList::Extent& extent, GpuVertex::Position* out) {
    const GpuQuadList::Quad* const end = quads + n;
    if (m.b == 0 && m.c == 0) {
        // Upright: corner by corner from their edges. The scale and move are taken out
        // once: the stores of the corners might otherwise touch the matrix, which would
        // be read again for every quad.
        using Pair = GpuRenderer::Pair;
        const Pair scale{m.a, m.d}, move{m.tx, m.ty};
        for (const GpuQuadList::Quad* p = quads; p != end; ++p, out += 4)
            GpuQuadList::Quad::WriteUpright(scale, move, Pair{p->left, p->top},
                                            Pair{p->right, p->bottom}, out);
        return UprightCover(scale, move, Pair{extent.left, extent.top},
                            Pair{extent.right, extent.bottom}, extent.area);
    }
    Cover cover;
    for (const GpuQuadList::Quad* p = quads; p != end; ++p, out += 4) {
        const GpuBatchList::Area b = WriteTurned(m, *p, out);
        cover.add(b.left, b.top, b.right, b.bottom);
    }
    return cover;
}

// Writes the looks of the quads' vertices at `out`, all in one premultiplied colour.
void WriteLooks(const GpuQuadList::Look* looks, std::size_t n,
                const std::array<std::uint8_t, 4>& rgba, GpuVertex::Look* out) {
    const GpuQuadList::Look* const end = looks + n;
    for (const GpuQuadList::Look* l = looks; l != end; ++l, out += 4) l->writeCorners(rgba, out);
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
    for (Streams& s : streams_) {
        glGenBuffers(1, &s.positions);
        glGenBuffers(1, &s.looks);
    }
    glGenBuffers(1, &indexBuffer_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = NewTexture(1, 1, white);
    return true;
}

GpuRenderer::~GpuRenderer() {
    if (gActive == this) gActive = nullptr;
    collectDead();
    for (Streams& s : streams_) {
        if (s.positions) glDeleteBuffers(1, &s.positions);
        if (s.looks) glDeleteBuffers(1, &s.looks);
    }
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

void GpuRenderer::beginPass(GpuBatchList& batches, unsigned framebuffer, int width, int height) {
    batches_ = &batches;
    batches_->clear();
    positionsWritten_ = looksWritten_ = Span{};
    beginGl(framebuffer, width, height);
}

void GpuRenderer::beginGl(unsigned framebuffer, int width, int height) {
    collectDead();
    inPass_ = true;
    writingMask_ = false;
    masksInUse_.clear();
    clip_.reset();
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    program_->use(streams_[0].positions, streams_[0].looks);
    program_->setCutoff(kNoCutoff);
}

void GpuRenderer::endPass() {
    submit();
    inPass_ = false;
}

void GpuRenderer::renderRoot(const GpuRoot& root, unsigned framebuffer, int width, int height,
                             const GpuRect& viewport) {
    if (inPass_ || width <= 0 || height <= 0) return;
    const double sw = root.width() > 0 ? root.width() : viewport.width;
    const double sh = root.height() > 0 ? root.height() : viewport.height;
    const GpuMatrix toPixels{viewport.width / sw,  0,          0,
                             viewport.height / sh, viewport.x, viewport.y};
    const GpuMatrix world =
        ClipFromPixels(width, height, false) * toPixels * root.transformationMatrix();
    const Target target{&root, framebuffer, width, height, world};
    const std::uint64_t releases = GpuTextureSource::Releases();
    const std::uint64_t fonts = GpuFontRegistry::Version();
    // Nothing changed since the frame before: its draws again, from the buffers as
    // they are.
    const bool again = lastFrameRepeatable_ && target == lastTarget_ && lastRecordCount_ > 0 &&
                       root.recordedBy_ == contextId_ && root.record_ == 0 &&
                       records_[0].node == &root && root.changedAt_ <= lastReading_ &&
                       releases == lastReleases_ && fonts == lastFonts_ && buffersHoldLastFrame();
    if (again)
        beginGl(framebuffer, width, height);
    else
        beginPass(frames_, framebuffer, width, height);
    const std::uint32_t c = root.clearColor();
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (again) {
        batches_ = &frames_;
        keptObjects_ = lastRecordCount_;
        program_->pointAt(drawingStreams_->positions, drawingStreams_->looks, 0);
        drawBatches();
        inPass_ = false;
        return;
    }
    drawFrame(root, world, releases, fonts);
    lastTarget_ = target;
    endPass();
}

void GpuRenderer::drawFrame(const GpuRoot& root, const GpuMatrix& world, std::uint64_t releases,
                            std::uint64_t fonts) {
    // What this frame takes over from the one before, and what the next one may.
    const std::uint64_t reading = GpuNode::TakeChangeReading();
    // A root new here (a screen's first frame) has nothing to take over.
    replayAllowed_ = lastRecordCount_ > 0 && fonts == lastFonts_ &&
                     root.recordedBy_ == contextId_ && root.record_ == 0 &&
                     records_[0].node == &root && (releases == lastReleases_ || markReleased());
    recording_ = true;
    straight_ = inPass_ && batches_ == &frames_ && !writingMask_ && !writer_.open_;
    oldKept_ = false;
    frameRepeatable_ = true;
    frameRoot_ = &root;
    if (replayAllowed_) {
        compactRects();
    } else {
        // Nothing of the frame before is drawn again: the places of its leaves' quads
        // are let go all at once, and each leaf of this frame takes room at the end.
        rectEnd_ = 0;
        lastLeafCount_ = 0;
    }
    recordCount_ = leafCount_ = 0;
    liveRects_ = 0;
    keptObjects_ = 0;
    openRecord_ = -1;
    drawing_ = nullptr;
    drawNodeAt(root, world, 1, GpuBlend::Normal);
    recording_ = false;
    straight_ = false;
    if (!replayAllowed_) {
        // A frame that draws nothing again writes every vertex from the first on (the
        // room of quads that a rectangle misses aside): the quads written straight
        // leave their range to this.
        positionsWritten_.add(0, frames_.vertexCount());
        looksWritten_.add(0, frames_.vertexCount());
    }
    lastRecordCount_ = recordCount_;
    lastLeafCount_ = leafCount_;
    lastVertexCount_ = frames_.vertexCount();
    lastReading_ = reading;
    lastReleases_ = releases;
    lastFonts_ = fonts;
    lastFrameRepeatable_ = frameRepeatable_;
}

bool GpuRenderer::markReleased() {
    if (!GpuTextureSource::ReleasedSince(lastReleases_, released_)) return false;
    std::sort(released_.begin(), released_.end());
    // A record drawing with it is drawn afresh, and so are those around it, the rest
    // of what they hold still drawn again; a leaf of several textures is not told
    // apart. (Leaves of objects gone since are marked too: their records are not read
    // again.)
    const std::uint64_t* const serials = sourceSerials_.data();
    for (std::int32_t i = 0; i < lastLeafCount_; ++i) {
        const std::uint64_t serial = serials[i];
        if (serial == 0 || (serial != kSeveralSources &&
                            !std::binary_search(released_.begin(), released_.end(), serial)))
            continue;
        for (std::int32_t r = leaves_[static_cast<std::size_t>(i)].record;
             r >= 0 && !records_[static_cast<std::size_t>(r)].stale;
             r = records_[static_cast<std::size_t>(r)].parent)
            records_[static_cast<std::size_t>(r)].stale = true;
    }
    return true;
}

bool GpuRenderer::buffersHoldLastFrame() const {
    return drawingStreams_ == &streams_[static_cast<std::size_t>(frameStreams_)] &&
           drawingStreams_->list == frames_.id() && drawingStreams_->number == frames_.number() &&
           indexBufferHolds_ == &frames_;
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
        beginPass(others_, t.framebuffer, width, height);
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
    beginPass(others_, source.gl().framebuffer, source.width(), source.height());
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

// Every object of a screen's first frame passes these, from the walk itself: they are
// made part of it.
std::int32_t GpuRenderer::beginRecord(const GpuNode& node, const GpuDrawState& state) {
    const std::int32_t index = recordCount_++;
    if (recordCount_ > recordRoom_) growRecords();
    // Field by field: every object of a screen's first frame writes one. Where what it
    // holds ends is written by endRecord, and read only after.
    const GpuMatrix& m = state.matrix;
    Record& r = records_[static_cast<std::size_t>(index)];
    r.node = &node;
    r.a = m.a;
    r.d = m.d;
    r.tx = m.tx;
    r.ty = m.ty;
    r.parent = openRecord_;
    r.leafBegin = leafCount_;
    r.leaf = -1;
    r.blend = static_cast<std::uint8_t>(state.blend);
    r.replayable = true;
    r.stale = false;
    r.localKept = false;
    r.turned = false;
    r.faded = false;
    // One test for both: an alpha is one only as the one bit pattern of one.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    if ((bits(m.b) | bits(m.c) | (bits(state.alpha) ^ bits(1.0))) != 0) [[unlikely]] {
        if (Turns(m)) {
            turns_[static_cast<std::size_t>(index)] = Turn{m.b, m.c};
            r.turned = true;
        }
        if (state.alpha != 1) {
            fadedAlphas_[static_cast<std::size_t>(index)] = state.alpha;
            r.faded = true;
        }
    }
    node.recordedBy_ = contextId_;
    node.record_ = index;
    openRecord_ = index;
    return index;
}

void GpuRenderer::endRecord(std::int32_t index) {
    Record& r = records_[static_cast<std::size_t>(index)];
    openRecord_ = r.parent;
    r.end = recordCount_;
    r.leafEnd = leafCount_;
    if (!r.replayable && openRecord_ >= 0)
        records_[static_cast<std::size_t>(openRecord_)].replayable = false;
}

std::int32_t GpuRenderer::recordAndDraw(const GpuNode& node, const GpuDrawState& state) {
    const std::int32_t index = beginRecord(node, state);
    if (node.mask()) {
        // Drawn afresh each frame, mask and all; the frame is shown again as it was
        // only while the mask lies in the frame's own tree (whose changes the root
        // carries).
        records_[static_cast<std::size_t>(index)].replayable = false;
        const GpuNode& mask = *node.mask();
        if (!mask.parent() || mask.top() != frameRoot_) frameRepeatable_ = false;
        drawMasked(node, state);
    } else {
        node.draw(*this, state);
    }
    endRecord(index);
    return index;
}

void GpuRenderer::drawChild(const GpuNode& child, const GpuDrawState& parent) {
    notReplayable();
    GpuDrawState state{parent.matrix * child.transformationMatrix(), parent.alpha, parent.blend};
    drawNode(child, state);
}

void GpuRenderer::drawChildren(const GpuGroup& group, const GpuDrawState& state) {
    if (&state != drawing_) notReplayable();
    if (recording_ && !replayAllowed_ && !writingMask_)
        drawChildrenRecorded(group, state);
    else
        drawChildrenVisited(group, state);
}

void GpuRenderer::drawChildrenVisited(const GpuGroup& group, const GpuDrawState& state) {
    const auto& children = group.children();
    const std::size_t n = children.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n) PrefetchObject(children[i + 1].get());
        const GpuNode& child = *children[i];
        GpuDrawState childState{state.matrix * child.transformationMatrix(), state.alpha,
                                state.blend};
        drawNode(child, childState);
    }
}

void GpuRenderer::drawChildrenRecorded(const GpuGroup& group, const GpuDrawState& state) {
    // What drawNode does for each child when nothing is drawn again from the record,
    // here where the frame's checks are made once for all of them.
    const GpuDrawState* const outer = drawing_;
    const auto& children = group.children();
    const std::size_t n = children.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n) PrefetchObject(children[i + 1].get());
        const GpuNode& child = *children[i];
        GpuDrawState childState{Product(state.matrix, child.localMatrix()),
                                state.alpha * child.alpha_,
                                child.blend_ != GpuBlend::Inherit ? child.blend_ : state.blend};
        if (!child.visible_ || childState.alpha <= 0) {
            keepHidden(child, childState.matrix);
            continue;
        }
        drawing_ = &childState;
        recordAndDraw(child, childState);
    }
    drawing_ = outer;
}

void GpuRenderer::drawNodeAt(const GpuNode& node, const GpuMatrix& world, double parentAlpha,
                             GpuBlend parentBlend) {
    GpuDrawState state{world, parentAlpha, parentBlend};
    drawNode(node, state);
}

void GpuRenderer::drawNode(const GpuNode& node, GpuDrawState& state) {
    state.alpha *= node.alpha();
    if (!node.visible() || state.alpha <= 0) {
        if (recording_ && !writingMask_) keepHidden(node, state.matrix);
        return;
    }
    if (node.blend() != GpuBlend::Inherit) state.blend = node.blend();
    const GpuDrawState* outer = drawing_;
    drawing_ = &state;
    if (!recording_ || writingMask_) {
        if (node.mask() && !writingMask_)
            drawMasked(node, state);
        else
            node.draw(*this, state);
    } else if (!replayAllowed_) {
        // Nothing of the frame before is taken over (a screen's first frame).
        drawRecorded(node, state);
    } else if (!replay(node, state.matrix, state.alpha, state.blend)) {
        drawAfresh(node, state);
    }
    drawing_ = outer;
}

std::int32_t GpuRenderer::drawRecorded(const GpuNode& node, const GpuDrawState& state) {
    return recordAndDraw(node, state);
}

void GpuRenderer::drawAfresh(const GpuNode& node, const GpuDrawState& state) {
    // The room of its leaves in the frame before, kept if it draws nothing now.
    const std::int32_t at = recordCount_;
    const bool drewHere = at < lastRecordCount_ && node.recordedBy_ == contextId_ &&
                          node.record_ == at &&
                          records_[static_cast<std::size_t>(at)].node == &node;
    struct Drew {
        std::int32_t end = 0, leafBegin = 0, leafEnd = 0, leaf = -1;
    } drew;
    if (drewHere) {
        const Record& r = records_[static_cast<std::size_t>(at)];
        drew = Drew{r.end, r.leafBegin, r.leafEnd, r.leaf};
    }
    const std::int32_t index = drawRecorded(node, state);
    Record& r = records_[static_cast<std::size_t>(index)];
    if (drewHere && drew.leafEnd > drew.leafBegin && drew.leafBegin >= leafCount_ &&
        drew.end == index + 1 && r.replayable && r.end == index + 1 && r.leafEnd == r.leafBegin) {
        // It draws nothing now (its texture released): it keeps the place of its
        // leaves and vertices as a hidden object does, so that what is drawn after it
        // stays where it was; drawing again, it is drawn into that room.
        r.leafBegin = drew.leafBegin;
        r.leafEnd = drew.leafEnd;
        r.leaf = drew.leaf;
        recordCount_ = index;
        keepHidden(node, state.matrix);
        --keptObjects_;  // it was visited
    }
}

void GpuRenderer::keepHidden(const GpuNode& node, const GpuMatrix& world) {
    const std::int32_t at = recordCount_;
    const auto index = static_cast<std::size_t>(at);
    // Fewer leaves before it than the frame before drew leave its own to be moved down;
    // more would have taken their places.
    if (replayAllowed_ && at < lastRecordCount_ && node.recordedBy_ == contextId_ &&
        node.record_ == at && records_[index].node == &node &&
        records_[index].leafBegin >= leafCount_) {
        if (records_[index].leafBegin != leafCount_) moveLeavesDown(at);
        Record& top = records_[index];
        for (std::int32_t i = top.leafBegin; i < top.leafEnd; ++i) {
            Leaf& leaf = leaves_[static_cast<std::size_t>(i)];
            leaf.hidden = true;
            leaf.first = batches_->vertexCount();
            batches_->skip(4 * std::size_t{leaf.count});
            liveRects_ += leaf.rectRoom;
        }
        // Never drawn again from the record: what shows again is drawn afresh.
        for (std::int32_t i = at; i < top.end; ++i)
            records_[static_cast<std::size_t>(i)].stale = true;
        top.parent = openRecord_;
        keptObjects_ += top.end - at;
        recordCount_ = top.end;
        leafCount_ = top.leafEnd;
        return;
    }
    // A place of its own, empty, so that what follows keeps its index.
    const std::int32_t kept = beginRecord(node, GpuDrawState{world, 0, GpuBlend::Normal});
    records_[static_cast<std::size_t>(kept)].stale = true;
    endRecord(kept);
}

bool GpuRenderer::intoHiddenRoom(std::size_t quads) const {
    // The leaf in this frame's next place, as the frame before left it: hidden there,
    // its room was passed over.
    if (!replayAllowed_ || leafCount_ >= lastLeafCount_) return false;
    const Leaf& leaf = leaves_[static_cast<std::size_t>(leafCount_)];
    return leaf.hidden && leaf.first == batches_->vertexCount() && quads <= leaf.count;
}

void GpuRenderer::growRecords() {
    // Past what the frame before drew, the tree has grown: room for as much again.
    const std::size_t wanted = std::max<std::size_t>(
        {records_.size() * 2, 2 * static_cast<std::size_t>(lastRecordCount_), 256});
    records_.resize(wanted);
    locals_.resize(wanted);
    turns_.resize(wanted);
    fadedAlphas_.resize(wanted);
    recordRoom_ = static_cast<std::int32_t>(wanted);
}

void GpuRenderer::notReplayable() {
    if (!recording_) return;
    frameRepeatable_ = false;
    if (!writingMask_ && openRecord_ >= 0)
        records_[static_cast<std::size_t>(openRecord_)].replayable = false;
}

void GpuRenderer::recordLeaf(const GpuDrawState& state, const GpuQuadList& quads,
                             const GpuQuadList::Placement& placed, GpuBatchList::Joining joining) {
    if (!recording_) return;
    if (writingMask_ || openRecord_ < 0) {
        if (&state != drawing_) notReplayable();
        return;
    }
    Record& r = records_[static_cast<std::size_t>(openRecord_)];
    if (&state != drawing_ || r.leaf >= 0) {
        notReplayable();
        return;
    }
    const auto& all = quads.quads();
    // Into the room the leaf of the frame before in its place had, when it fits.
    const bool lastRoomFits = lastRectRoomFits(all.size());
    Leaf& l =
        newLeaf(quads.source(0), quads.oneSource(), quads.rgb(), quads.smoothing(), all.size());
    LeafAside& aside = asideOf(l);
    aside.quads = &quads;
    aside.extent = quads.extent();
    l.listKept = true;
    l.extentKept = true;
    l.rectsKept = true;
    if (!lastRoomFits) takeRectRoom(l, all.size());
    std::copy(all.begin(), all.end(), rects_.begin() + static_cast<std::ptrdiff_t>(l.rectFirst));
    liveRects_ += l.rectRoom;
    l.first = placed.first;
    l.whole = placed.whole && quads.oneSource();
    l.cut = placed.cut;
    l.blend = placed.blend;
    l.area = placed.area;
    l.quadArea = placed.quadArea;
    l.joining = joining;
}

GpuRenderer::Leaf& GpuRenderer::newLeaf(GpuTextureSource* source, bool oneSource, std::uint32_t rgb,
                                        bool smoothing, std::size_t quads) {
    const std::int32_t index = leafCount_++;
    if (leafCount_ > leafRoom_) growLeaves();
    Leaf& l = leaves_[static_cast<std::size_t>(index)];
    l.record = openRecord_;
    records_[static_cast<std::size_t>(l.record)].leaf = index;
    l.source = source;
    sourceSerials_[static_cast<std::size_t>(index)] = !oneSource ? kSeveralSources
                                                      : source   ? source->serial()
                                                                 : 0;
    l.rgb = rgb;
    l.smoothing = smoothing;
    l.count = static_cast<std::uint32_t>(quads);
    l.hidden = false;
    return l;
}

void GpuRenderer::growLeaves() {
    leaves_.resize(leaves_.size() * 2 + 64);
    asides_.resize(leaves_.size());
    sourceSerials_.resize(leaves_.size());
    leafRoom_ = static_cast<std::int32_t>(leaves_.size());
}

void GpuRenderer::growRects(std::size_t quads) {
    rects_.resize(std::max(rects_.size() * 2, rectEnd_ + quads));
}

void GpuRenderer::takeRectRoom(Leaf& leaf, std::size_t quads) {
    reserveRects(quads);
    leaf.rectFirst = static_cast<std::uint32_t>(rectEnd_);
    leaf.rectRoom = static_cast<std::uint32_t>(quads);
    rectEnd_ += quads;
}

inline GpuRenderer::Columns GpuRenderer::columnsOf(const Record& r) const {
    Doubles2 ad, t;
    std::memcpy(&ad, &r.a, sizeof ad);
    std::memcpy(&t, &r.tx, sizeof t);
    Doubles2 bc{0, 0};
    if (r.turned) {
        const Turn& turn = turnOf(r);
        bc = Doubles2{turn.b, turn.c};
    }
    return Columns{__builtin_shufflevector(ad, bc, 0, 2), __builtin_shufflevector(bc, ad, 1, 3), t};
}

inline bool GpuRenderer::moveTo(Record& r, const Columns& world) {
    static_assert(offsetof(Record, d) == offsetof(Record, a) + 8 &&
                  offsetof(Record, ty) == offsetof(Record, tx) + 8);
    const __m128d ad = __builtin_shufflevector(world.first, world.second, 0, 3);
    const __m128d bc = __builtin_shufflevector(world.first, world.second, 1, 2);
    const __m128d t = world.third;
    // As == compares them (a zero equal to a zero of either sign, nothing to NaN).
    __m128d changed =
        _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(&r.a), ad), _mm_cmpneq_pd(_mm_loadu_pd(&r.tx), t));
    if (r.turned) {
        Turn& turn = turnOf(r);
        changed = _mm_or_pd(changed, _mm_cmpneq_pd(_mm_loadu_pd(&turn.b), bc));
        _mm_storeu_pd(&turn.b, bc);
    } else {
        changed = _mm_or_pd(changed, _mm_cmpneq_pd(_mm_setzero_pd(), bc));
        // Bit for bit zero, or kept aside (see Turns).
        const __m128i zero = _mm_cmpeq_epi32(_mm_castpd_si128(bc), _mm_setzero_si128());
        if (_mm_movemask_epi8(zero) != 0xFFFF) [[unlikely]] {
            _mm_storeu_pd(&turnOf(r).b, bc);
            r.turned = true;
        }
    }
    _mm_storeu_pd(&r.a, ad);
    _mm_storeu_pd(&r.tx, t);
    return _mm_movemask_pd(changed) != 0;
}

template <bool kRecoloured>
void GpuRenderer::replayMoved(Record& top, std::int32_t at, std::int32_t end,
                              const GpuMatrix& world) {
    const auto recolour = [this, at](Record& r, std::int32_t i) {
        return kRecoloured && recolourTo(r, alphas_[static_cast<std::size_t>(i - at)]);
    };
    const bool topRecolour = recolour(top, at);
    if (top.leaf >= 0)
        replayLeaf(leaves_[static_cast<std::size_t>(top.leaf)], top, &world,
                   top.leaf == top.leafBegin, topRecolour);
    // The world of each, as worked out here, goes on to its leaf where it moved: taken
    // from the record, it would be put together again there.
    GpuMatrix w;
    for (std::int32_t i = at + 1; i < end; ++i) {
        Record& r = records_[static_cast<std::size_t>(i)];
        const Columns parent = columnsOf(records_[static_cast<std::size_t>(r.parent)]);
        Doubles2 product[3];
        MultiplyColumns(parent.first, parent.second, parent.third, localOf(i), product);
        const Columns placed{product[0], product[1], product[2]};
        const bool moved = moveTo(r, placed);
        const bool recolourIt = recolour(r, i);
        std::memcpy(&w.a, &placed.first, sizeof placed.first);
        std::memcpy(&w.c, &placed.second, sizeof placed.second);
        std::memcpy(&w.tx, &placed.third, sizeof placed.third);
        if (r.leaf >= 0)
            replayLeaf(leaves_[static_cast<std::size_t>(r.leaf)], r, moved ? &w : nullptr,
                       r.leaf == top.leafBegin, recolourIt);
    }
}

bool GpuRenderer::replay(const GpuNode& node, const GpuMatrix& world, double alpha,
                         GpuBlend blend) {
    const std::int32_t at = recordCount_;
    if (!replayAllowed_ || at >= lastRecordCount_ || node.recordedBy_ != contextId_ ||
        node.record_ != at || node.changedAt_ > lastReading_)
        return false;
    Record& top = records_[static_cast<std::size_t>(at)];
    // Fewer leaves before it than the frame before drew (a texture was released) leave
    // its own to be moved down; more would have taken their places.
    if (top.node != &node || !top.replayable || top.stale ||
        top.blend != static_cast<std::uint8_t>(blend) || top.leafBegin < leafCount_)
        return false;
    const bool recoloured = alphaOf(top) != alpha;
    if (recoloured && !takeAlphas(at, alpha)) return false;
    if (top.leafBegin != leafCount_) moveLeavesDown(at);
    top.parent = openRecord_;
    const std::int32_t end = top.end;
    const bool anyMoved = !sameWorld(top, world);
    if (!anyMoved && !recoloured) {
        // Nothing in it moved or changed colour either.
        for (std::int32_t i = top.leafBegin; i < top.leafEnd; ++i) {
            Leaf& leaf = leaves_[static_cast<std::size_t>(i)];
            replayLeaf(leaf, records_[static_cast<std::size_t>(leaf.record)], nullptr,
                       i == top.leafBegin, false);
        }
    } else {
        setWorld(top, world);
        if (!anyMoved) {
            // Only recoloured (a fade).
            for (std::int32_t i = at; i < end; ++i) {
                Record& r = records_[static_cast<std::size_t>(i)];
                const bool recolour = recolourTo(r, alphas_[static_cast<std::size_t>(i - at)]);
                if (r.leaf >= 0)
                    replayLeaf(leaves_[static_cast<std::size_t>(r.leaf)], r, nullptr,
                               r.leaf == top.leafBegin, recolour);
            }
        } else {
            // Moved (as mostly), perhaps in another alpha too.
            if (recoloured)
                replayMoved<true>(top, at, end, world);
            else
                replayMoved<false>(top, at, end, world);
        }
    }
    keptObjects_ += end - at;
    recordCount_ = end;
    leafCount_ = top.leafEnd;
    return true;
}

void GpuRenderer::moveLeavesDown(std::int32_t at) {
    Record& top = records_[static_cast<std::size_t>(at)];
    const std::int32_t by = top.leafBegin - leafCount_;
    const auto leaf = [this](std::int32_t i) -> Leaf& {
        return leaves_[static_cast<std::size_t>(i)];
    };
    for (std::int32_t i = top.leafBegin; i < top.leafEnd; ++i) {
        leaf(i - by) = leaf(i);
        sourceSerials_[static_cast<std::size_t>(i - by)] =
            sourceSerials_[static_cast<std::size_t>(i)];
        if (leaf(i).listKept || leaf(i).extentKept)
            asides_[static_cast<std::size_t>(i - by)] = asides_[static_cast<std::size_t>(i)];
    }
    // The places left behind hold copies: their quads' room is the moved leaves'.
    for (std::int32_t i = std::max(top.leafBegin, top.leafEnd - by); i < top.leafEnd; ++i)
        leaf(i).rectRoom = 0;
    for (std::int32_t i = at; i < top.end; ++i) {
        Record& r = records_[static_cast<std::size_t>(i)];
        r.leafBegin -= by;
        r.leafEnd -= by;
        if (r.leaf >= 0) r.leaf -= by;
    }
}

void GpuRenderer::keepLocal(std::int32_t index) {
    Record& r = records_[static_cast<std::size_t>(index)];
    locals_[static_cast<std::size_t>(index)] = r.node->transformationMatrix();
    r.localKept = true;
}

bool GpuRenderer::takeAlphas(std::int32_t at, double alpha) {
    // As drawing would reach them: each its parent's times its own (which has not
    // changed). One that comes to nothing would not be drawn at all.
    const std::int32_t end = records_[static_cast<std::size_t>(at)].end;
    alphas_.resize(static_cast<std::size_t>(end - at));
    alphas_[0] = alpha;
    for (std::int32_t i = at + 1; i < end; ++i) {
        const Record& r = records_[static_cast<std::size_t>(i)];
        const double a = alphas_[static_cast<std::size_t>(r.parent - at)] * r.node->alpha();
        if (a <= 0) return false;
        alphas_[static_cast<std::size_t>(i - at)] = a;
    }
    return true;
}

void GpuRenderer::compactRects() {
    if (rectEnd_ <= 2 * liveRects_ + 4096) return;
    // Into a store as large as this one, kept from one compaction to the next: a small
    // screen (a loading screen) is mostly followed by one as large as those before,
    // whose first frame would otherwise grow the store again, moving it each time.
    if (spareRects_.size() < rects_.size()) spareRects_.resize(rects_.size());
    std::size_t at = 0;
    for (std::int32_t i = 0; i < leafCount_; ++i) {
        Leaf& leaf = leaves_[static_cast<std::size_t>(i)];
        std::copy_n(rects_.begin() + static_cast<std::ptrdiff_t>(leaf.rectFirst), leaf.count,
                    spareRects_.begin() + static_cast<std::ptrdiff_t>(at));
        leaf.rectFirst = at;
        leaf.rectRoom = leaf.count;
        at += leaf.count;
    }
    rects_.swap(spareRects_);
    rectEnd_ = at;
}

void GpuRenderer::keepOldVertices() {
    const std::size_t from = batches_->vertexCount();
    // Only what is drawn again from the record takes them over.
    if (oldKept_ || !replayAllowed_ || batches_ != &frames_ || from >= lastVertexCount_) return;
    oldKept_ = true;
    oldFrom_ = from;
    oldEnd_ = lastVertexCount_;
    oldPositions_.assign(frames_.positions() + from, frames_.positions() + oldEnd_);
    oldLooks_.assign(frames_.looks() + from, frames_.looks() + oldEnd_);
}

void GpuRenderer::replayLeaf(Leaf& leaf, const Record& record, const GpuMatrix* moved, bool first,
                             bool recolour) {
    liveRects_ += leaf.rectRoom;
    // Vertices went before it: where that leaves few unused, its own stay put.
    if (leaf.whole && leaf.first > batches_->vertexCount())
        batches_->keepPlace(leaf.first, lastVertexCount_);
    const std::size_t at = batches_->vertexCount();
    if (leaf.hidden) {
        leaf.first = at;
        batches_->skip(4 * std::size_t{leaf.count});
        return;
    }
    if (leaf.whole && leaf.first != at) {
        // Vertices came or went before it: its own are taken from where they were.
        keepOldVertices();
        const std::size_t n = 4 * std::size_t{leaf.count};
        if (oldKept_ && leaf.first >= oldFrom_ && leaf.first + n <= oldEnd_) {
            const GpuBatchList::Corners out = batches_->room(leaf.count);
            std::copy_n(oldPositions_.begin() + static_cast<std::ptrdiff_t>(leaf.first - oldFrom_),
                        n, out.position);
            std::copy_n(oldLooks_.begin() + static_cast<std::ptrdiff_t>(leaf.first - oldFrom_), n,
                        out.look);
            positionsWritten_.add(at, n);
            looksWritten_.add(at, n);
            leaf.first = at;
        }
    }
    if (leaf.whole && leaf.first == at) {
        const GpuBatchList::State state{leaf.source, leaf.smoothing, leaf.blend};
        const GpuBatchList::Corners out = batches_->room(leaf.count);
        if (moved) {
            positionsWritten_.add(leaf.first, 4 * leaf.count);
            // (Its extent first: where its places were not copied, that copies them.)
            const GpuQuadList::Extent& extent = extentOf(leaf);
            const Cover cover =
                WritePositions(*moved, leafRects(leaf), leaf.count, extent, out.position);
            leaf.area = cover.around;
            leaf.quadArea = cover.area;
        }
        if (recolour) {
            // The same quads in another alpha: only their colour is written again.
            useColour(leaf.rgb, alphaOf(record));
            const std::size_t n = 4 * std::size_t{leaf.count};
            looksWritten_.add(at, n);
            // Taken out first: stores through the looks might otherwise touch it. The
            // channels packed lie as they do in a vertex, stored whole, a quad's four
            // corners at a time.
            static_assert(offsetof(GpuVertex::Look, r) == 24 && offsetof(GpuVertex::Look, a) == 27);
            const std::uint32_t rgba = colourBytes_;
            for (GpuVertex::Look* look = out.look; look != out.look + n; look += 4) {
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    std::memcpy(reinterpret_cast<unsigned char*>(look + k) + 24, &rgba, 4);
            }
        }
        // Where a rectangle cut them, or would cut them now, they are written afresh in
        // their own place.
        if (!leaf.cut && (!clip_.active() || clip_.holds(leaf.area))) {
            leaf.joining = first ? batches_->addWritten(state, leaf.area, leaf.quadArea, leaf.count)
                                 : batches_->addWrittenAsBefore(state, leaf.area, leaf.quadArea,
                                                                leaf.count, leaf.joining);
            return;
        }
        useColour(leaf.rgb, alphaOf(record));
        writeLeaf(leaf, worldOf(record));
        return;
    }
    keepOldVertices();
    useColour(leaf.rgb, alphaOf(record));
    writeLeaf(leaf, worldOf(record));
}

void GpuRenderer::writeLeaf(Leaf& leaf, const GpuMatrix& m) {
    LeafAside& aside = asideOf(leaf);
    // Written straight, its object's list is made now (it is unchanged since).
    if (!leaf.listKept) {
        aside.quads = records_[static_cast<std::size_t>(leaf.record)].node->quadsAsDrawn();
        leaf.listKept = true;
    }
    const GpuQuadList& quads = *aside.quads;
    leaf.joining = writeQuads(m, quads, leaf.blend, &scratchPlacement_);
    leaf.first = scratchPlacement_.first;
    leaf.whole = scratchPlacement_.whole && quads.oneSource();
    leaf.cut = scratchPlacement_.cut;
    leaf.area = scratchPlacement_.area;
    leaf.quadArea = scratchPlacement_.quadArea;
}

void GpuRenderer::keepExtent(Leaf& leaf, LeafAside& aside) {
    if (!leaf.rectsKept) {
        // Its object is unchanged since: its list holds the quads it wrote straight.
        if (!leaf.listKept) {
            aside.quads = records_[static_cast<std::size_t>(leaf.record)].node->quadsAsDrawn();
            leaf.listKept = true;
        }
        // (Never more than its room, whatever the list holds.)
        const auto all = aside.quads->quads();
        std::copy_n(all.begin(), std::min<std::size_t>(all.size(), leaf.count),
                    rects_.begin() + static_cast<std::ptrdiff_t>(leaf.rectFirst));
        leaf.rectsKept = true;
    }
    const GpuQuadList::Quad* const rects = leafRects(leaf);
    GpuQuadList::Extent& e = aside.extent;
    if (leaf.count == 1) {
        // A quad's own edges and area, as a list of one takes them.
        const GpuQuadList::Quad& q = rects[0];
        e = GpuQuadList::Extent{q.left, q.top, q.right, q.bottom,
                                (q.right - q.left) * (q.bottom - q.top)};
    } else {
        // As a writer gathers it, quad after quad (see QuadWriter::put).
        constexpr double kInf = std::numeric_limits<double>::infinity();
        Pair low{kInf, kInf}, high{-kInf, -kInf};
        double area = 0;
        for (const GpuQuadList::Quad* q = rects; q != rects + leaf.count; ++q)
            GpuQuadList::Quad::Gather(Pair{q->left, q->top}, Pair{q->right, q->bottom}, low, high,
                                      area);
        e = GpuQuadList::Extent{low[0], low[1], high[0], high[1], area};
    }
    leaf.extentKept = true;
}

void GpuRenderer::drawMasked(const GpuNode& node, const GpuDrawState& state) {
    const GpuNode& mask = *node.mask();
    if (batches_->maskDepth() >= kMaxMaskDepth ||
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
    GpuBatchList::Area rect;
    if (clipRectMasks_ && clip_.rectOf(mask, maskWorld, node, rect)) {
        clip_.open(rect);
        node.draw(*this, state);
        clip_.close();
    } else {
        writeMask(mask, maskWorld, true);
        node.draw(*this, state);
        writeMask(mask, maskWorld, false);
    }
    masksInUse_.pop_back();
}

void GpuRenderer::writeMask(const GpuNode& mask, const GpuMatrix& world, bool add) {
    batches_->beginMask(add);
    writingMask_ = true;
    const bool straight = straight_;
    straight_ = false;
    clip_.suspend();
    const GpuDrawState state{world, 1, GpuBlend::Normal};
    const GpuDrawState* outer = drawing_;
    drawing_ = &state;
    mask.draw(*this, state);
    drawing_ = outer;
    clip_.resume();
    writingMask_ = false;
    straight_ = straight;
    batches_->endMask();
}

GpuBatchList::Joining GpuRenderer::writeInClipStencil(const GpuMatrix& m, const GpuQuadList& quads,
                                                      GpuBlend blend,
                                                      GpuQuadList::Placement* keep) {
    // Rare (content turned inside a cut list): drawn afresh each frame.
    notReplayable();
    keepOldVertices();
    writeClipRect(true);
    clip_.suspend();
    const GpuBatchList::Joining joining = writeQuads(m, quads, blend, keep);
    clip_.resume();
    if (keep) keep->whole = false;
    writeClipRect(false);
    return joining;
}

GpuBatchList::Joining GpuRenderer::writeMissed(const GpuMatrix& m, std::size_t quads,
                                               const GpuBatchList::State& state,
                                               GpuQuadList::Placement* keep) {
    const std::size_t first = batches_->vertexCount();
    batches_->skip(4 * quads);
    // Cut: drawn again, it is written afresh.
    if (keep) keepPlacement(*keep, m, first, 4 * quads, true, state.blend, GpuBatchList::Area{}, 0);
    return GpuBatchList::Joining::OneByOne;
}

void GpuRenderer::keepPlacement(GpuQuadList::Placement& keep, const GpuMatrix& m, std::size_t first,
                                std::size_t vertices, bool cut, GpuBlend blend,
                                const GpuBatchList::Area& area, float quadArea) const {
    keep.drawing = batches_->id();
    keep.number = batches_->number();
    keep.first = first;
    keep.vertices = vertices;
    keep.whole = true;
    keep.cut = cut;
    keep.matrix = m;
    keep.colour = colourBytes_;
    keep.blend = blend;
    keep.area = area;
    keep.quadArea = quadArea;
}

void GpuRenderer::writeClipRect(bool add) {
    const GpuBatchList::Area& c = clip_.rect();
    batches_->beginMask(add);
    positionsWritten_.add(batches_->vertexCount(), 4);
    looksWritten_.add(batches_->vertexCount(), 4);
    const GpuBatchList::Corners out =
        batches_->add(GpuBatchList::State{nullptr, true, GpuBlend::Normal}, c);
    const GpuVertex::Look look{0, 0, 0, 0, 1, 1, 255, 255, 255, 255, GpuVertex::MODE_COLOR};
    out.position[0] = GpuVertex::Position{c.left, c.top};
    out.position[1] = GpuVertex::Position{c.right, c.top};
    out.position[2] = GpuVertex::Position{c.left, c.bottom};
    out.position[3] = GpuVertex::Position{c.right, c.bottom};
    std::fill_n(out.look, 4, look);
    batches_->endMask();
}

void GpuRenderer::addQuad(const GpuDrawState& state, const GpuRect& rect, std::uint32_t rgb,
                          const GpuTexture* texture, const GpuPoint* uv, bool smoothing) {
    if (!inPass_) return;
    notReplayable();
    keepOldVertices();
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
    if (clip_.active() && !GpuRectClip::Upright(state.matrix) && !clip_.holds(bounds)) {
        writeClipRect(true);
        clip_.suspend();
        addQuad(state, rect, rgb, texture, uv, smoothing);
        clip_.resume();
        writeClipRect(false);
        return;
    }
    positionsWritten_.add(batches_->vertexCount(), 4);
    looksWritten_.add(batches_->vertexCount(), 4);
    const GpuBatchList::Corners out =
        batches_->add(GpuBatchList::State{source, smoothing, blend}, bounds);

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
    GpuVertex::Look look{0,          0,          r[0],       r[1],       r[2], r[3],
                         colour_[0], colour_[1], colour_[2], colour_[3], mode};
    for (int i = 0; i < 4; ++i) {
        out.position[i] = GpuVertex::Position{x[i], y[i]};
        look.u = u[i];
        look.v = v[i];
        out.look[i] = look;
    }
    // Cut after it was added: the batches judge it by its whole bounds, which is only
    // cautious.
    GpuBatchList::Area cutBounds = bounds;
    float cutArea = 0;
    if (clip_.active()) clip_.cutWritten(out.position, out.look, 1, cutBounds, cutArea);
}

void GpuRenderer::setColour(std::uint32_t rgb, double alpha) {
    colourRgb_ = rgb;
    colourAlpha_ = alpha;
    if (alpha >= 1) {
        // Opaque, as most objects are: the channels as they are.
        colour_ = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb), 255};
    } else {
        const double a = std::max(alpha, 0.0);
        colour_ = {Channel(rgb, 16, a), Channel(rgb, 8, a), Channel(rgb, 0, a),
                   static_cast<std::uint8_t>(a * 255 + 0.5)};
    }
    colourBytes_ = std::uint32_t{colour_[0]} | std::uint32_t{colour_[1]} << 8 |
                   std::uint32_t{colour_[2]} << 16 | std::uint32_t{colour_[3]} << 24;
}

void GpuRenderer::addQuads(const GpuDrawState& state, const GpuQuadList& quads) {
    if (!inPass_ || quads.quads().empty()) return;
    const GpuBlend blend = quadBlend(state);
    useColour(quads.rgb(), state.alpha);
    if (batches_ != &frames_) {
        writeQuads(state.matrix, quads, blend, nullptr);
        return;
    }
    GpuBatchList::Joining joining;
    const GpuQuadList::Placement& placed = placeQuads(state.matrix, quads, blend, joining);
    recordLeaf(state, quads, placed, joining);
}

std::size_t GpuRenderer::lastRoom() const {
    if (!replayAllowed_ || leafCount_ >= lastLeafCount_) return 0;
    const Leaf& leaf = leaves_[static_cast<std::size_t>(leafCount_)];
    return (leaf.hidden || leaf.whole) && leaf.first == batches_->vertexCount() ? leaf.count : 0;
}

void GpuRenderer::QuadWriter::addApart(Pair leftTop, Pair rightBottom,
                                       const GpuQuadList::Look& look) {
    if (count_ == keepFrom_) {
        renderer_->keepOldVertices();
        if (upright_) plainUntil_ = std::numeric_limits<std::size_t>::max();
    }
    if (upright_)
        put(leftTop, rightBottom, look, true);
    else
        put(leftTop, rightBottom, look, false);
}

void GpuRenderer::QuadWriter::writeTurnedCorners(const Pair& leftTop, const Pair& rightBottom) {
    const GpuQuadList::Quad q{leftTop[0], leftTop[1], rightBottom[0], rightBottom[1]};
    const GpuBatchList::Area b = WriteTurned(*m_, q, positions_);
    turned_.left = std::min(turned_.left, b.left);
    turned_.top = std::min(turned_.top, b.top);
    turned_.right = std::max(turned_.right, b.right);
    turned_.bottom = std::max(turned_.bottom, b.bottom);
    turnedArea_ += (b.right - b.left) * (b.bottom - b.top);
}

void GpuRenderer::endStraight() {
    QuadWriter& w = writer_;
    w.open_ = false;
    straight_ = true;  // as it was when the writer was opened
    const std::size_t n = w.count_;
    if (n == 0) return;  // as an empty list: no leaf
    const Cover cover = w.upright_ ? UprightCover(w.scale_, w.move_, w.low_, w.high_, w.area_)
                                   : Cover{w.turned_, w.turnedArea_};
    Leaf& l = addStraight(GpuBatchList::State{w.source_, w.smoothing_, w.blend_}, w.rgb_, n,
                          cover.around, cover.area);
    l.rectsKept = true;
    // Fewer than room was taken for may fit where the leaf before in this place kept its
    // own, and the end stays free.
    if (l.rectFirst != w.rectFirst_)
        std::copy_n(rects_.begin() + static_cast<std::ptrdiff_t>(w.rectFirst_), n,
                    rects_.begin() + static_cast<std::ptrdiff_t>(l.rectFirst));
}

void GpuRenderer::writeOneTurned(const GpuMatrix& m, const GpuQuadList::Quad& q,
                                 GpuVertex::Position* out, GpuBatchList::Area& around,
                                 float& area) {
    const GpuBatchList::Area b = WriteTurned(m, q, out);
    Cover cover;
    cover.add(b.left, b.top, b.right, b.bottom);
    around = cover.around;
    area = cover.area;
}

const GpuQuadList::Placement& GpuRenderer::placeQuads(const GpuMatrix& m, const GpuQuadList& quads,
                                                      GpuBlend blend,
                                                      GpuBatchList::Joining& joining) {
    GpuQuadList::Placement& first = quads.placement(0);
    GpuQuadList::Placement& placed =
        first.drawing == batches_->id() && first.number == batches_->number() ? quads.placement(1)
                                                                              : first;
    // Written by the frame before at the place where this one has come to, in the same
    // colour and with the same scale and turn: the vertices are there, at most to be
    // moved.
    if (placed.drawing == batches_->id() && placed.number + 1 == batches_->number() &&
        placed.first == batches_->vertexCount() && placed.whole && placed.colour == colourBytes_ &&
        placed.blend == blend && m.a == placed.matrix.a && m.b == placed.matrix.b &&
        m.c == placed.matrix.c && m.d == placed.matrix.d) {
        joining = moveQuads(m, quads, blend, placed);
        return placed;
    }
    // Within its own vertices of the frame before, or over others' (which matter only
    // to a frame that draws something again from the record).
    if (replayAllowed_ &&
        !(placed.drawing == batches_->id() && placed.number + 1 == batches_->number() &&
          placed.first == batches_->vertexCount() && 4 * quads.quads().size() <= placed.vertices) &&
        !intoHiddenRoom(quads.quads().size()))
        keepOldVertices();
    joining = writeQuads(m, quads, blend, &placed);
    return placed;
}

GpuBatchList::Joining GpuRenderer::moveQuads(const GpuMatrix& m, const GpuQuadList& quads,
                                             GpuBlend blend, GpuQuadList::Placement& placed) {
    const GpuBatchList::State state{quads.source(0), quads.smoothing(), blend};
    const std::size_t n = quads.quads().size();
    // Quads that a rectangle cut, or would cut now, are written afresh.
    if (placed.cut || (clip_.active() && !clip_.holds(placed.area)))
        return writeQuads(m, quads, blend, &placed);
    placed.number = batches_->number();
    const GpuBatchList::Corners out = batches_->room(n);
    if (m.tx == placed.matrix.tx && m.ty == placed.matrix.ty)
        return batches_->addWritten(state, placed.area, placed.quadArea, n);
    positionsWritten_.add(batches_->vertexCount(), 4 * n);
    const Cover cover = WritePositions(m, quads.quads().data(), n, quads.extent(), out.position);
    if (clip_.active() && !clip_.holds(cover.around)) return writeQuads(m, quads, blend, &placed);
    placed.matrix = m;
    placed.area = cover.around;
    placed.quadArea = cover.area;
    return batches_->addWritten(state, cover.around, cover.area, n);
}

GpuBatchList::Joining GpuRenderer::writeQuads(const GpuMatrix& m, const GpuQuadList& quads,
                                              GpuBlend blend, GpuQuadList::Placement* keep) {
    if (clip_.active() && !GpuRectClip::Upright(m) && !clip_.holds(m, quads.extent()))
        return writeInClipStencil(m, quads, blend, keep);
    const bool smoothing = quads.smoothing();
    if (keep) keep->whole = keep->cut = false;
    const auto& all = quads.quads();
    const std::size_t n = all.size();
    if (!quads.oneSource()) {
        // Quads of several textures: each in its own state.
        for (std::size_t i = 0; i < n; ++i) {
            GpuTextureSource* source = quads.source(i);
            if (source && !ready(*source)) continue;
            float x[4], y[4];
            Place(m, all[i], x, y);
            const GpuQuadList::Look& look =
                clip_.active() ? clip_.cut(x, y, quads.looks()[i]) : quads.looks()[i];
            positionsWritten_.add(batches_->vertexCount(), 4);
            looksWritten_.add(batches_->vertexCount(), 4);
            const GpuBatchList::Corners out =
                batches_->add(GpuBatchList::State{source, smoothing, blend}, Bounds(x, y));
            for (int k = 0; k < 4; ++k) {
                out.position[k] = GpuVertex::Position{x[k], y[k]};
                out.look[k] =
                    GpuVertex::Look{look.u[k],      look.v[k],      look.region[0], look.region[1],
                                    look.region[2], look.region[3], colour_[0],     colour_[1],
                                    colour_[2],     colour_[3],     look.mode};
            }
        }
        return GpuBatchList::Joining::OneByOne;
    }
    GpuTextureSource* source = quads.source(0);
    if (source && !ready(*source)) return GpuBatchList::Joining::OneByOne;
    const GpuBatchList::State state{source, smoothing, blend};
    if (clip_.active() && GpuRectClip::Upright(m) &&
        clip_.misses(UprightCover(m, quads.extent()).around))
        return writeMissed(m, n, state, keep);
    // Each stream in one pass over the quads.
    const std::size_t first = batches_->vertexCount();
    positionsWritten_.add(first, 4 * n);
    looksWritten_.add(first, 4 * n);
    const GpuBatchList::Corners out = batches_->room(n);
    Cover cover = WritePositions(m, all.data(), n, quads.extent(), out.position);
    WriteLooks(quads.looks().data(), n, colour_, out.look);
    const bool cut =
        clip_.active() && clip_.cutWritten(out.position, out.look, n, cover.around, cover.area);
    const GpuBatchList::Joining joining = batches_->addWritten(state, cover.around, cover.area, n);
    if (keep) keepPlacement(*keep, m, first, 4 * n, cut, blend, cover.around, cover.area);
    return joining;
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

void GpuRenderer::uploadVertices() {
    const std::size_t vertices = batches_->vertexCount();
    Streams* s = &streams_[2];
    Span positions, looks;
    bool whole = true;
    if (batches_ == &frames_) {
        // The pair holds the frame before the one before: what changed since was
        // written by that one or this one.
        frameStreams_ ^= 1;
        s = &streams_[static_cast<std::size_t>(frameStreams_)];
        whole =
            s->list != frames_.id() || s->number + 2 != frames_.number() || s->vertices != vertices;
        positions = lastPositions_;
        positions.add(positionsWritten_.begin, positionsWritten_.end - positionsWritten_.begin);
        looks = lastLooks_;
        looks.add(looksWritten_.begin, looksWritten_.end - looksWritten_.begin);
        lastPositions_ = positionsWritten_;
        lastLooks_ = looksWritten_;
        // The frame before may have written past this one's end, which the buffer no
        // longer holds (sent beyond its end, nothing would be sent).
        positions.end = std::min(positions.end, vertices);
        looks.end = std::min(looks.end, vertices);
    }
    using Position = GpuVertex::Position;
    using Look = GpuVertex::Look;
    if (whole) {
        glBindBuffer(GL_ARRAY_BUFFER, s->positions);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(Position)),
                     batches_->positions(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, s->looks);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(Look)),
                     batches_->looks(), GL_DYNAMIC_DRAW);
    } else {
        if (positions.end > positions.begin) {
            glBindBuffer(GL_ARRAY_BUFFER, s->positions);
            glBufferSubData(
                GL_ARRAY_BUFFER, static_cast<GLintptr>(positions.begin * sizeof(Position)),
                static_cast<GLsizeiptr>((positions.end - positions.begin) * sizeof(Position)),
                batches_->positions() + positions.begin);
        }
        if (looks.end > looks.begin) {
            glBindBuffer(GL_ARRAY_BUFFER, s->looks);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(looks.begin * sizeof(Look)),
                            static_cast<GLsizeiptr>((looks.end - looks.begin) * sizeof(Look)),
                            batches_->looks() + looks.begin);
        }
    }
    s->list = batches_->id();
    s->number = batches_->number();
    s->vertices = vertices;
    drawingStreams_ = s;
    program_->pointAt(s->positions, s->looks, 0);
}

void GpuRenderer::submit() {
    batches_->finish();
    lastDrawCalls_ = 0;
    if (batches_->draws().empty()) return;
    uploadVertices();
    if (!batches_->indicesKept() || indexBufferHolds_ != batches_) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(batches_->indexCount() * sizeof(std::uint16_t)),
                     batches_->indices(), GL_DYNAMIC_DRAW);
        indexBufferHolds_ = batches_;
    }
    drawBatches();
}

void GpuRenderer::drawBatches() {
    lastDrawCalls_ = 0;
    // Walking the tree may have made textures; the state is set from scratch.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    program_->setCutoff(kNoCutoff);
    stencilTest_ = stencilWrite_ = false;
    stencilRef_ = -1;
    stencilOp_ = 0;
    std::size_t base = 0;
    for (const GpuBatchList::Draw& draw : batches_->draws()) {
        // Quads drawn again from a record were not looked at: their texture may have
        // been filled in another context since.
        if (draw.state.texture && !ready(*draw.state.texture)) continue;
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
            program_->pointAt(drawingStreams_->positions, drawingStreams_->looks, base);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(draw.firstIndex * sizeof(std::uint16_t)));
        ++lastDrawCalls_;
    }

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
