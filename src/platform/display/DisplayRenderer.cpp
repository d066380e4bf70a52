/*
 * Paints a node and its descendants into a cairo context, a parent's own content first and its
 * children over it in list order. DrawNode multiplies the matrix it is given by the node's own and
 * picks a route by colour transform: straight to the target, through a cairo group for alpha
 * alone, or through a separate image whose pixels are recoloured. The routes meet in DrawBody,
 * which calls DrawNode for the children, so nested colour effects apply from the inside out.
 */
#include "platform/display/DisplayRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplayNode.h"

namespace tulvane::platform::display {

namespace {

// Replaces the context's matrix instead of multiplying into it, so callers pass the whole path
// from the node to the target.
void SetMatrix(cairo_t* cr, const DisplayMatrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// Premultiplied pixels through a colour transform of straight colour.
void TransformPixels(cairo_surface_t* surface, const ColourTransform& colour) {
    // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y) {
        auto* px = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = px[x];
            const std::uint32_t a = v >> 24;
            std::uint32_t straight = 0;
            if (a > 0) {
                // Rounds to nearest and caps at 255: a stored 64 at alpha 128 becomes (64 * 255 +
                // 64) / 128 = 128. Alpha 0 never gets here, which avoids dividing by zero.
                const auto un = [a](std::uint32_t c) {
                    return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
                };
                straight =
                    a << 24 | un((v >> 16) & 0xFF) << 16 | un((v >> 8) & 0xFF) << 8 | un(v & 0xFF);
            }
            const std::uint32_t t = colour.apply(straight);
            const std::uint32_t ta = t >> 24;
            // Back to premultiplied with the new alpha: 128 at alpha 128 gives (16384 + 127) / 255
            // = 64.
            const auto pre = [ta](std::uint32_t c) { return (c * ta + 127) / 255; };
            px[x] =
                ta << 24 | pre((t >> 16) & 0xFF) << 16 | pre((t >> 8) & 0xFF) << 8 | pre(t & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

void DisplayRenderer::DrawNode(cairo_t* cr, const DisplayNode& node,
                               const DisplayMatrix& toDevice) {
    if (!node.visible()) return;
    const DisplayMatrix world = toDevice * node.matrix();
    const ColourTransform& colour = node.colourTransform();
    if (colour.isIdentity()) {
        DrawBody(cr, node, world);
    } else if (colour.alphaOnly()) {
        if (colour.alphaMultiplier <= 0) return;
        // The subtree is drawn at full strength into a group and faded once, so overlapping
        // children don't show through each other.
        cairo_push_group(cr);
        DrawBody(cr, node, world);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::min(1.0, colour.alphaMultiplier));
    } else {
        DrawColoured(cr, node, world, colour);
    }
}

void DisplayRenderer::DrawContentOf(cairo_t* cr, const DisplayNode& node,
                                    const DisplayMatrix& matrix, const ColourTransform* colour,
                                    bool smoothing) {
    cairo_save(cr);
    cairo_set_antialias(cr, smoothing ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_DEFAULT);
    if (colour && !colour->isIdentity())
        DrawColoured(cr, node, matrix, *colour);
    else
        DrawBody(cr, node, matrix);
    cairo_restore(cr);
}

void DisplayRenderer::DrawBody(cairo_t* cr, const DisplayNode& node, const DisplayMatrix& world) {
    cairo_save(cr);
    SetMatrix(cr, world);
    if (const auto& background = node.opaqueBackground()) {
        // Bounds are taken through the identity because the context already carries the world
        // matrix. A node that draws nothing gets no background.
        if (const auto own = node.boundsIn(DisplayMatrix{})) {
            const std::uint32_t c = *background;
            cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                 (c & 0xFF) / 255.0);
            cairo_rectangle(cr, own->x, own->y, own->width, own->height);
            cairo_fill(cr);
        }
    }
    node.drawContent(cr);
    // Restored before the children, which set their own matrices from world.
    cairo_restore(cr);
    if (const auto* group = dynamic_cast<const DisplayGroup*>(&node)) {
        // A copy: drawing must not be disturbed by what it calls.
        const auto children = group->children();
        for (const auto& child : children) DrawNode(cr, *child, world);
    }
}

void DisplayRenderer::DrawColoured(cairo_t* cr, const DisplayNode& node, const DisplayMatrix& world,
                                   const ColourTransform& colour) {
    // The subtree's bounds on the target, cut to what the target shows.
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    // Cairo reports clip extents in user coordinates, so the identity is set for a moment to get
    // them in the same space as the bounds through world.
    cairo_identity_matrix(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_set_matrix(cr, &saved);
    const auto b = node.boundsIn(world);
    if (!b) return;
    // Widened outwards to whole pixels, so that the image lands on the pixel grid: bounds from
    // 10.3 to 20.6 give 10 to 21, an image 11 wide.
    const double x0 = std::floor(std::max(b->x, cx0)), y0 = std::floor(std::max(b->y, cy0));
    const double x1 = std::ceil(std::min(b->right(), cx1)),
                 y1 = std::ceil(std::min(b->bottom(), cy1));
    if (x1 <= x0 || y1 <= y0) return;
    cairo_surface_t* apart = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    cairo_t* sub = cairo_create(apart);
    // Shifts the drawing so that the target's (x0, y0) falls on the image's first pixel; painting
    // at x0, y0 below undoes it.
    DrawBody(sub, node, DisplayMatrix::Translation(-x0, -y0) * world);
    cairo_destroy(sub);
    TransformPixels(apart, colour);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, apart, x0, y0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(apart);
}

}  // namespace tulvane::platform::display
