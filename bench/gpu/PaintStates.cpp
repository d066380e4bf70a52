/*
 * Turns a display tree into a list of quad states, then counts that list in two ways. The
 * constructor does the whole traversal, so both counts only read finished keys. walk settles what
 * a node inherits or sets (visibility, alpha, blend, mask), content hands a group on to its
 * children, and leaf appends the keys; walk and content call each other down the tree. The
 * recursion shares cuts_ and lastScope_, and the order of the keys matters to runs but not to
 * distinct.
 */
#include "PaintStates.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuTextureSource.h"

using namespace tulvane::platform::gpu;

// The root goes straight to content, so its own visibility, alpha, blend mode and mask are not
// consulted.
PaintStates::PaintStates(const GpuNode& root) {
    content(root, root.transformationMatrix(), 1, GpuBlend::Normal, 0, Kind::Content);
}

void PaintStates::walk(const GpuNode& node, const Matrix& world, double alpha, GpuBlend blend,
                       int scope) {
    if (!node.visible()) return;
    alpha *= node.alpha();
    if (alpha <= 0) return;
    if (node.blend() != GpuBlend::Inherit) blend = node.blend();
    const GpuNode* mask = node.mask().get();
    if (!mask) {
        content(node, world, alpha, blend, scope, Kind::Content);
        return;
    }
    // A mask with a parent is brought into the node's space through the tree; one without is
    // placed in that space by its own matrix alone.
    const Matrix maskWorld =
        world * (mask->parent() ? mask->transformTo(&node) : mask->transformationMatrix());
    if (Area rect; clip_.rectOf(*mask, maskWorld, node, rect)) {
        // Each rectangle is cut to the one before it when pushed, so the last alone holds the
        // whole cut: 50 to 150 inside 0 to 100 leaves 50 to 100.
        if (!cuts_.empty()) {
            const Area& o = cuts_.back();
            rect = Area{std::max(rect.left, o.left), std::max(rect.top, o.top),
                        std::min(rect.right, o.right), std::min(rect.bottom, o.bottom)};
        }
        cuts_.push_back(rect);
        content(node, world, alpha, blend, scope, Kind::Content);
        cuts_.pop_back();
        return;
    }
    // The mask's own shape is drawn whatever its visibility, into the stencil (within
    // the rectangles around it, which no longer cut it).
    const int id = ++lastScope_;
    std::vector<Area> cuts;
    cuts.swap(cuts_);
    // The content carries the new id in place of the outer scope, and its keys lie between the
    // mask's two writes. Each stencil mask has its own id, so equal shapes still give separate
    // states.
    content(*mask, maskWorld, 1, GpuBlend::Normal, id, Kind::MaskAdd);
    cuts.swap(cuts_);
    content(node, world, alpha, blend, id, Kind::Content);
    cuts.swap(cuts_);
    content(*mask, maskWorld, 1, GpuBlend::Normal, id, Kind::MaskRemove);
    cuts.swap(cuts_);
}

void PaintStates::content(const GpuNode& node, const Matrix& world, double alpha, GpuBlend blend,
                          int scope, Kind kind) {
    const auto* group = dynamic_cast<const GpuGroup*>(&node);
    if (!group) {
        leaf(node, world, blend, scope, kind);
        return;
    }
    for (const auto& child : group->children()) {
        const Matrix childWorld = world * child->transformationMatrix();
        if (kind == Kind::Content) {
            walk(*child, childWorld, alpha, blend, scope);
        } else if (child->visible() && child->alpha() > 0) {
            // Inside a mask's shape, masks of its parts are not drawn.
            content(*child, childWorld, alpha, blend, scope, kind);
        }
    }
}

void PaintStates::leaf(const GpuNode& node, const Matrix& world, GpuBlend blend, int scope,
                       Kind kind) {
    // Mask writes ignore blend modes, so the parts of one mask shape can differ only in texture
    // and smoothing.
    if (blend == GpuBlend::Inherit || kind != Kind::Content) blend = GpuBlend::Normal;
    // Turned across the edge of the rectangle it is cut to: inside a mask of the
    // rectangle of its own.
    if (kind == Kind::Content && !cuts_.empty() && !GpuRectClip::Upright(world)) {
        const GpuRect b = node.boundsIn(world);
        const Area& c = cuts_.back();
        if (!(b.x >= c.left && b.right() <= c.right && b.y >= c.top && b.bottom() <= c.bottom)) {
            const int id = ++lastScope_;
            // cuts_ must be empty for the recursive call, or the same test would match again
            // without end. A turned picture that crosses the edge gives three keys: mask added,
            // picture, mask removed.
            std::vector<Area> cuts;
            cuts.swap(cuts_);
            push(Key{nullptr, true, GpuBlend::Normal, id, Kind::MaskAdd});
            leaf(node, world, blend, id, kind);
            push(Key{nullptr, true, GpuBlend::Normal, id, Kind::MaskRemove});
            cuts.swap(cuts_);
            return;
        }
    }
    // Textures are told apart by their source, so those sharing a source and smoothing can share a
    // state. A missing or released texture adds no key.
    const auto add = [&](const std::shared_ptr<GpuTexture>& t, bool smoothing) {
        if (t && !t->isReleased())
            keys_.push_back(Key{t->source().get(), smoothing, blend, scope, kind});
    };
    if (const auto* p = dynamic_cast<const GpuPicture*>(&node)) {
        add(p->texture(), p->smoothing());
    } else if (const auto* s = dynamic_cast<const GpuNineSlice*>(&node)) {
        add(s->texture(), s->smoothing());
    } else if (const auto* l = dynamic_cast<const GpuTextLabel*>(&node)) {
        for (const auto& placed : l->layout()) add(placed.glyph->texture, l->smoothing());
    } else if (const auto* q = dynamic_cast<const GpuQuad*>(&node)) {
        if (q->width() > 0 && q->height() > 0)
            keys_.push_back(Key{nullptr, true, blend, scope, kind});
    }
}

// Plain colour costs a call only where no textured key has its blend, scope and kind. Textures A
// and B in Normal, plain colour in Normal and plain colour in another blend give 2 + 0 + 1 = 3.
int PaintStates::distinct() const {
    using Textured = std::tuple<const void*, bool, GpuBlend, int, Kind>;
    using Plain = std::tuple<GpuBlend, int, Kind>;
    std::set<Textured> textured;
    std::set<Plain> withTexture, plain;
    for (const Key& k : keys_) {
        if (k.texture) {
            textured.emplace(k.texture, k.smoothing, k.blend, k.scope, k.kind);
            withTexture.emplace(k.blend, k.scope, k.kind);
        } else {
            plain.emplace(k.blend, k.scope, k.kind);
        }
    }
    int n = static_cast<int>(textured.size());
    for (const Plain& p : plain) n += withTexture.count(p) ? 0 : 1;
    return n;
}

// Within one group, the keys plain, A, plain, B make two runs: A and both plain quads join the
// first, and B starts the second.
int PaintStates::runs() const {
    int n = 0;
    const Key* run = nullptr;
    const void* runTexture = nullptr;
    bool runSmoothing = true;
    for (const Key& k : keys_) {
        const bool joins =
            run && run->sameGroup(k) &&
            (!k.texture || !runTexture || (k.texture == runTexture && k.smoothing == runSmoothing));
        if (!joins) {
            ++n;
            run = &k;
            runTexture = nullptr;
        }
        // A run begun by plain colour takes the texture and smoothing of the first textured key to
        // join it; until then runSmoothing is not read.
        if (k.texture && !runTexture) {
            runTexture = k.texture;
            runSmoothing = k.smoothing;
        }
    }
    return n;
}
