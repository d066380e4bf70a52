/*
 * Draws a tree of display nodes in two steps. walk() goes down the visible nodes and write() puts
 * their quads, already in clip space, into a stream chosen by texture source, mask role and
 * whether a stencil mask is open; draw() then uploads each stream in use and draws it with one
 * call. The mask role and the open mask are members that stream() reads, so they must be set
 * before a quad is written. A node that cannot be handled ends the walk with false, and frame()
 * then draws nothing. A GL context must be current from the constructor on.
 */
#include "BareTreeLoop.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"

using namespace tulvane::platform::gpu;

namespace {

// Quads of one texture a draw may take: as many as 16-bit indices reach.
constexpr std::size_t kMostQuads = 16384;
// A rectangle mask over more objects than this goes through the stencil.
constexpr int kMostCut = 256;

// Counts the node and what lies below it against one shared budget and stops as soon as that runs
// out, so a huge tree is not walked to its end. With left at 2, a group of two children fails at
// the second child, since the group counts too.
bool AtMost(const GpuNode& node, int& left) {
    if (--left < 0) return false;
    if (typeid(node) == typeid(GpuGroup))
        for (const auto& child : static_cast<const GpuGroup&>(node).children())
            if (!AtMost(*child, left)) return false;
    return true;
}

// Packs red into the lowest byte and alpha into the highest, the order in which write() takes them
// out. 0xCC3366 at alpha 0.5 gives red 0x66, green 0x1A, blue 0x33 and alpha 0x80, so 0x80331A66.
std::uint32_t Premultiplied(std::uint32_t rgb, double alpha) {
    const auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(((rgb >> shift) & 0xFF) * alpha + 0.5);
    };
    return channel(16) | channel(8) << 8 | channel(0) << 16 |
           static_cast<std::uint32_t>(alpha * 255 + 0.5) << 24;
}

bool Upright(const GpuMatrix& m) {
    return m.b == 0 && m.c == 0;
}

// Text to code points, as the labels read it.
void Decode(const std::string& text, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = s[i++];
        if (c < 0x80) {
            // Carriage returns are dropped, so "\r\n" counts as one line break in label().
            if (c != '\r') out.push_back(c);
            continue;
        }
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        // The mask strips the length bits from the lead byte: 0xC3 0xA9 has one byte to follow,
        // 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9. Where the text ends inside a sequence,
        // the bits read so far are still output.
        c &= 0x3F >> extra;
        for (int k = 0; k < extra && i < text.size(); ++k) c = c << 6 | (s[i++] & 0x3F);
        out.push_back(c);
    }
}

}  // namespace

// The indices are the same for every draw, so they are uploaded once for the largest one allowed:
// 16384 quads, whose last vertex is 65535.
BareTreeLoop::BareTreeLoop() {
    std::vector<std::uint16_t> indices;
    indices.reserve(kMostQuads * 6);
    for (std::size_t q = 0; q < kMostQuads; ++q)
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<std::uint16_t>(q * 4 + k));
    glGenBuffers(1, &positionBuffer_);
    glGenBuffers(1, &lookBuffer_);
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
}

bool BareTreeLoop::frame(const GpuRoot& root, int width, int height, std::string& error) {
    // Only the counts go back to 0. The streams and their vertex storage stay, so later frames can
    // write without allocating again.
    for (Stream& s : streams_) s.quads = 0;
    // Pixels to clip space, the first row at the top (as a frame that is shown).
    const GpuMatrix world =
        GpuMatrix{2.0 / width, 0, 0, -2.0 / height, -1, 1} * root.transformationMatrix();
    if (!walk(root, world, nullptr)) {
        error = "the bare first frame cannot draw this tree";
        return false;
    }
    // One draw of a texture reaches as far as the 16-bit indices do.
    for (const Stream& s : streams_) {
        if (s.quads > kMostQuads) {
            error = "the bare first frame has more quads of one texture than a draw takes";
            return false;
        }
    }
    draw();
    return true;
}

// `world` already includes the node's own transform; callers multiply it in. Kinds are compared
// exactly, so a class derived from one of these is refused and not drawn as its base. Hidden nodes
// are passed over before the checks, so one of an unsupported kind does not fail the frame.
bool BareTreeLoop::walk(const GpuNode& node, const GpuMatrix& world, const Clip* clip) {
    if (!node.visible()) return true;
    // The streams record neither opacity nor blend mode, and draw() sets a single blend function
    // for all of them.
    if (node.alpha() < 1 || (node.blend() != GpuBlend::Inherit && node.blend() != GpuBlend::Normal))
        return false;
    const std::type_info& kind = typeid(node);
    if (kind == typeid(GpuPicture)) {
        picture(static_cast<const GpuPicture&>(node), world, clip);
        return true;
    }
    if (kind == typeid(GpuNineSlice)) {
        nineSlice(static_cast<const GpuNineSlice&>(node), world, clip);
        return true;
    }
    if (kind == typeid(GpuTextLabel))
        return label(static_cast<const GpuTextLabel&>(node), world, clip);
    if (kind == typeid(GpuGroup) || kind == typeid(GpuRoot))
        return group(static_cast<const GpuGroup&>(node), world, clip);
    return false;
}

bool BareTreeLoop::group(const GpuGroup& group, const GpuMatrix& world, const Clip* clip) {
    // Declared out here because `clip` points to it while the children are walked.
    Clip cut;
    if (const auto& mask = group.mask()) {
        // A picture of the group, upright: its rectangle, within the clip around it.
        const auto* picture = dynamic_cast<const GpuPicture*>(mask.get());
        const GpuMatrix m = world * mask->transformationMatrix();
        // The mask's matrix is relative to its parent, so multiplying by the group's world is
        // right only if the group is that parent. A mask inside another mask is refused, whether
        // the outer one cuts or uses the stencil.
        if (!picture || mask->parent() != &group || !Upright(m) || clip || inMask_) return false;
        // Small groups have their quads cut on the CPU, which needs no extra draws; larger ones
        // share one stencil mask. The group counts itself, so 255 plain children are still cut and
        // 256 are not.
        if (int left = kMostCut; !AtMost(group, left)) return stencilled(group, *picture, world, m);
        const GpuRect r = picture->texture()->contentRect();
        const float x0 = static_cast<float>(m.a * r.x + m.tx);
        const float x1 = static_cast<float>(m.a * r.right() + m.tx);
        const float y0 = static_cast<float>(m.d * r.y + m.ty);
        const float y1 = static_cast<float>(m.d * r.bottom() + m.ty);
        // Clip space has y pointing up, so the picture's top edge usually has the larger y; a
        // mirrored mask turns that round. Sorting the edges gives write() a proper low and high.
        cut = Clip{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        if (clip) {
            cut.left = std::max(cut.left, clip->left);
            cut.bottom = std::max(cut.bottom, clip->bottom);
            cut.right = std::min(cut.right, clip->right);
            cut.top = std::min(cut.top, clip->top);
        }
        clip = &cut;
    }
    for (const auto& child : group.children())
        if (!walk(*child, world * child->transformationMatrix(), clip)) return false;
    return true;
}

bool BareTreeLoop::stencilled(const GpuGroup& group, const GpuPicture& mask, const GpuMatrix& world,
                              const GpuMatrix& maskWorld) {
    const GpuRect r = mask.texture()->contentRect();
    const Quad quad{r.x, r.y, r.right(), r.bottom(), 0, 0, 1, 1};
    // The role is set before write(), which picks the stream by it. inMask_ is still false here,
    // as the mask's own quad is not content.
    kind_ = Kind::MaskAdd;
    write(quad, maskWorld, *mask.texture(), 0xFFFFFFFF, nullptr);
    kind_ = Kind::Content;
    inMask_ = true;
    bool drawn = true;
    for (const auto& child : group.children())
        if (!(drawn = walk(*child, world * child->transformationMatrix(), nullptr))) break;
    // A failed child breaks out of the loop instead of returning, so that the role and inMask_ are
    // back at their resting values for the next frame.
    inMask_ = false;
    kind_ = Kind::MaskRemove;
    write(quad, maskWorld, *mask.texture(), 0xFFFFFFFF, nullptr);
    kind_ = Kind::Content;
    return drawn;
}

void BareTreeLoop::picture(const GpuPicture& picture, const GpuMatrix& world, const Clip* clip) {
    const GpuTexture* texture = picture.texture().get();
    // A picture without a usable texture is left out, which does not count as a failure.
    if (!texture || texture->isReleased()) return;
    const GpuRect r = texture->contentRect();
    write(Quad{r.x, r.y, r.right(), r.bottom(), 0, 0, 1, 1}, world, *texture, 0xFFFFFFFF, clip);
}

void BareTreeLoop::nineSlice(const GpuNineSlice& slice, const GpuMatrix& world, const Clip* clip) {
    const GpuTexture* texture = slice.texture().get();
    if (!texture || texture->isReleased()) return;
    const GpuRect content = texture->contentRect();
    const GpuRect& grid = slice.grid();
    // Each axis in three bands: where they lie in the texture and in the box (the
    // corners shrunk alike where the box is smaller than both).
    const auto bands = [](double size, double start, double length, double box, double* source,
                          double* target) {
        // With size 30, start 10 and length 10, a box of 100 gives the targets 0, 10, 90, 100. A
        // box of 15 shrinks both corners by 0.75 to 7.5, giving 0, 7.5, 7.5, 15; the middle band
        // is then empty and skipped below.
        double first = start, last = size - (start + length);
        if (first + last > box && first + last > 0) {
            const double f = box / (first + last);
            first *= f;
            last *= f;
        }
        source[0] = 0, source[1] = start, source[2] = start + length, source[3] = size;
        target[0] = 0, target[1] = first, target[2] = box - last, target[3] = box;
    };
    double sx[4], tx[4], sy[4], ty[4];
    bands(texture->width(), grid.x, grid.width, slice.boxWidth(), sx, tx);
    bands(texture->height(), grid.y, grid.height, slice.boxHeight(), sy, ty);
    for (int r = 0; r < 3; ++r) {
        if (ty[r + 1] <= ty[r]) continue;
        // Texture coordinates count from the content rectangle, where 0 to 1 spans it as in
        // picture(). With content.y 2 and height 20, source row 12 becomes 0.5.
        const float v0 = static_cast<float>((sy[r] - content.y) / content.height);
        const float v1 = static_cast<float>((sy[r + 1] - content.y) / content.height);
        for (int c = 0; c < 3; ++c) {
            if (tx[c + 1] <= tx[c]) continue;
            const float u0 = static_cast<float>((sx[c] - content.x) / content.width);
            const float u1 = static_cast<float>((sx[c + 1] - content.x) / content.width);
            write(Quad{tx[c], ty[r], tx[c + 1], ty[r + 1], u0, v0, u1, v1}, world, *texture,
                  0xFFFFFFFF, clip);
        }
    }
}

bool BareTreeLoop::label(const GpuTextLabel& label, const GpuMatrix& world, const Clip* clip) {
    if (label.wrap()) return false;
    const GpuBitmapFont* f = font(label.fontName());
    if (!f) return true;
    // Glyphs are placed by their advances alone, so a label that needs kerning pairs is refused.
    if (label.kerning() && f->hasKernings()) return false;
    const double scale = f->size() == 0 ? 1 : label.fontSize() / std::abs(f->size());
    const double lineHeight = f->lineHeight() * scale;
    Decode(label.text(), text_);
    // Empty text counts as one line, and a newline at the end adds an empty line to the block's
    // height.
    const auto lines = static_cast<double>(std::count(text_.begin(), text_.end(), '\n') + 1);
    using VAlign = GpuTextLabel::VAlign;
    using HAlign = GpuTextLabel::HAlign;
    const double block = lineHeight * lines;
    double y = label.vAlign() == VAlign::Top      ? 0
               : label.vAlign() == VAlign::Center ? (label.boxHeight() - block) / 2
                                                  : label.boxHeight() - block;
    const std::uint32_t colour = Premultiplied(label.color(), 1);
    const std::uint32_t* line = text_.data();
    const std::uint32_t* const end = text_.data() + text_.size();
    // The <= lets the empty line after a final newline have its turn. After the last line, `line`
    // lies beyond `end` and the loop stops.
    while (line <= end) {
        const std::uint32_t* lineEnd = std::find(line, end, std::uint32_t{'\n'});
        double x = 0;
        if (label.hAlign() != HAlign::Left) {
            // Its width, spaces at its end left out.
            const std::uint32_t* last = lineEnd;
            while (last > line && last[-1] == ' ') --last;
            double w = 0;
            // Characters without a glyph add no width here and no advance when drawing, so the
            // measured and the drawn line agree.
            for (const std::uint32_t* c = line; c < last; ++c)
                if (const auto* g = f->glyph(*c)) w += g->xAdvance * scale;
            x = label.hAlign() == HAlign::Center ? (label.boxWidth() - w) / 2
                                                 : label.boxWidth() - w;
        }
        for (const std::uint32_t* c = line; c < lineEnd; ++c) {
            const auto* g = f->glyph(*c);
            if (!g) continue;
            // A glyph without a texture draws nothing but still moves x on.
            if (g->texture && !g->texture->isReleased()) {
                const double left = x + g->xOffset * scale, top = y + g->yOffset * scale;
                write(Quad{left, top, left + g->rect.width * scale, top + g->rect.height * scale, 0,
                           0, 1, 1},
                      world, *g->texture, colour, clip);
            }
            x += g->xAdvance * scale;
        }
        y += lineHeight;
        line = lineEnd + 1;
    }
    return true;
}

const GpuBitmapFont* BareTreeLoop::font(const std::string& name) {
    // A screen's labels mostly share a font: the last one found is asked for first.
    const std::uint64_t version = GpuFontRegistry::Version();
    // The cached pointer is used only while the registry's version is unchanged. A name that was
    // not found is cached as null in the same way, until the name or version changes.
    if (name != fontName_ || version != fontVersion_) {
        font_ = GpuFontRegistry::Find(name).get();
        fontName_ = name;
        fontVersion_ = version;
    }
    return font_;
}

BareTreeLoop::Stream& BareTreeLoop::stream(const GpuTextureSource* source) {
    const auto same = [&](const Stream& s) {
        return s.source == source && s.kind == kind_ && s.inMask == inMask_;
    };
    // Neighbouring quads often share a stream, so the last one is tried before the search.
    if (last_ && same(*last_)) return *last_;
    auto at = std::find_if(streams_.begin(), streams_.end(), same);
    if (at == streams_.end()) {
        // Pointers into streams_ stay valid: it is made to hold every texture a
        // screen has at once.
        if (streams_.capacity() == 0) streams_.reserve(64);
        streams_.push_back(Stream{source, kind_, inMask_, {}, {}, 0});
        at = streams_.end() - 1;
    }
    last_ = &*at;
    return *last_;
}

void BareTreeLoop::write(const Quad& q, const GpuMatrix& m, const GpuTexture& texture,
                         std::uint32_t colour, const Clip* clip) {
    float x0 = static_cast<float>(m.a * q.left + m.tx),
          x1 = static_cast<float>(m.a * q.right + m.tx);
    float y0 = static_cast<float>(m.d * q.top + m.ty),
          y1 = static_cast<float>(m.d * q.bottom + m.ty);
    float u0 = q.u0, u1 = q.u1, v0 = q.v0, v1 = q.v1;
    if (clip) {
        // Edges inside the clip's; the texture's coordinates in proportion.
        const auto cut = [](float& a, float& b, float& ta, float& tb, float low, float high) {
            const float lo = std::min(a, b), hi = std::max(a, b);
            if (hi <= low || lo >= high) return false;
            // Works for edges in either direction: y from 1 to -1 with v from 0 to 1, cut at a low
            // of 0, ends at y 0 and v 0.5. An edge pair of zero length that gets this far lies
            // inside the clip, so nothing is divided by its span.
            const float span = b - a, ts = tb - ta;
            const float na = std::clamp(a, low, high), nb = std::clamp(b, low, high);
            if (na != a) ta += ts * (na - a) / span;
            if (nb != b) tb -= ts * (b - nb) / span;
            a = na;
            b = nb;
            return true;
        };
        // A quad wholly outside leaves before stream() is called and takes no room.
        if (!cut(x0, x1, u0, u1, clip->left, clip->right) ||
            !cut(y0, y1, v0, v1, clip->bottom, clip->top))
            return;
    }
    Stream& s = stream(texture.source().get());
    const std::size_t at = 4 * s.quads++;
    // `at` and the storage size are both multiples of four, so equality catches the moment the
    // storage is full. It starts at 256 vertices, or 64 quads, and doubles from there.
    if (at == s.positions.size()) {
        s.positions.resize(std::max<std::size_t>(256, 2 * at));
        s.looks.resize(s.positions.size());
    }
    GpuVertex::Position* p = s.positions.data() + at;
    p[0] = {x0, y0};
    p[1] = {x1, y0};
    p[2] = {x0, y1};
    p[3] = {x1, y1};
    const auto& r = texture.regionInSource();
    const float mode = texture.repeat() ? GpuVertex::MODE_REPEAT : GpuVertex::MODE_CLAMP;
    const auto byte = [&](int shift) { return static_cast<std::uint8_t>(colour >> shift); };
    GpuVertex::Look look{u0,      v0,      r[0],     r[1],     r[2], r[3],
                         byte(0), byte(8), byte(16), byte(24), mode};
    GpuVertex::Look* l = s.looks.data() + at;
    l[0] = look;
    look.u = u1;
    l[1] = look;
    look.u = u0;
    look.v = v1;
    l[2] = look;
    look.u = u1;
    l[3] = look;
}

void BareTreeLoop::applyState(const Stream& s) {
    // The mask is added where the stencil holds 0 and raises it to 1; its content
    // passes at 1; taking it out lowers it again.
    const bool stencil = s.inMask || s.kind != Kind::Content;
    // Colour writes are turned on again here because a mask stream drawn before may have turned
    // them off.
    if (!stencil) {
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // Testing for 0 while adding means that overlapping mask quads raise a pixel only once, so
    // content and removal can both test for 1.
    glStencilFunc(GL_EQUAL, s.kind == Kind::MaskAdd ? 0 : 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP,
                s.kind == Kind::MaskAdd      ? GL_INCR
                : s.kind == Kind::MaskRemove ? GL_DECR
                                             : GL_KEEP);
    const GLboolean colour = s.kind == Kind::Content ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
}

void BareTreeLoop::draw() {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The quad shader's attributes, as the renderer's program lays them out: the
    // position stream, then the look stream's four.
    using Look = GpuVertex::Look;
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer_);
    // Each pointer call remembers the buffer bound at that moment, so the matching stream's buffer
    // has to be bound first. The uploads below refill the same two buffers, and the pointers
    // therefore hold for every stream.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex::Position), at(0));
    glBindBuffer(GL_ARRAY_BUFFER, lookBuffer_);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Look), at(offsetof(Look, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Look), at(offsetof(Look, rx)));
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Look), at(offsetof(Look, r)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Look), at(offsetof(Look, mode)));
    quads_ = calls_ = 0;
    for (Stream& s : streams_) {
        // A stream left from an earlier frame is skipped before its source pointer is followed.
        if (s.quads == 0) continue;
        applyState(s);
        glBindTexture(GL_TEXTURE_2D, const_cast<GpuTextureSource*>(s.source)->gl().name);
        glBindBuffer(GL_ARRAY_BUFFER, positionBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(s.quads * 4 * sizeof(GpuVertex::Position)),
                     s.positions.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, lookBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(s.quads * 4 * sizeof(GpuVertex::Look)), s.looks.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        quads_ += s.quads;
        ++calls_;
    }
}
