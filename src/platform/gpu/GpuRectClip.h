#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/gpu/GpuBatchList.h"
#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

class GpuNode;
class GpuTexture;

// Masks that are plain rectangles, upright in the target's clip space, cut the quads of
// their content on the CPU instead of going through the stencil: no stencil writes, no
// change of state and no mask among the batches, so the content batches with what lies
// around it as if it were not masked.
//
// Which masks: decided per mask, each time it is drawn, from what the display list
// knows without reading pixels. A quad of plain colour (GpuQuad), or a picture
// (GpuPicture) whose texture region covers at every pixel (at least half opaque, as the
// stencil cuts: the coverage its source keeps since it was made), drawn on a matrix that
// neither turns nor skews, over content of at most MAX_OBJECTS display objects. Any
// other mask (a shape, a group, a picture with clear pixels, a turned one, render
// storage, whose pixels may change) takes the stencil, and so does a mask over more
// content: there the stencil's few calls cost less than what cutting costs frame after
// frame (content drawn again from the record is moved, not written afresh, and the
// batch plan holds while the content moves as one; cut, its edges change shape).
//
// What they cut: every quad drawn upright inside (its corners share their x two by two
// and their y two by two) is cut to the overlap of the rectangles open; its texture
// coordinates are cut in proportion and the region, mode and colour kept, so it shows
// the same texels where it still lies. A quad wholly outside is kept in its place as a
// quad of no size (the vertices of an object keep their number, which drawing again
// from the record relies on). The stencil keeps a pixel whose centre lies inside the
// mask; the cut quad's edges are the mask's own edges, the same numbers the mask's
// vertices would have, so it covers the same pixels. A quad that is not upright cannot
// be cut into one: an object drawn so that a quad of it crosses the rectangle is drawn
// inside a stencil of that rectangle of its own (see GpuRenderer). While a mask's own
// shape is written into the stencil nothing is cut (the stencil keeps it within the
// masks around it).
class GpuRectClip {
public:
    using Area = GpuBatchList::Area;
    enum class Cut { Whole, Part, Gone };

    static constexpr int MAX_OBJECTS = 256;

    static bool Upright(const GpuMatrix& m) { return m.b == 0 && m.c == 0; }

    // The rectangle in clip space the mask, placed by `world`, lets `content` through,
    // when it is one of those above.
    bool rectOf(const GpuNode& mask, const GpuMatrix& world, const GpuNode& content, Area& rect);

    // Starts a drawing: no rectangle open.
    void reset();
    // Opens a mask's rectangle within those open (content is cut to their overlap), and
    // closes the last one opened.
    void open(const Area& rect);
    void close() { rects_.pop_back(); }
    // While a mask's shape is drawn into the stencil, or content inside a stencil of the
    // rectangle, nothing is cut.
    void suspend() { ++suspended_; }
    void resume() { --suspended_; }
    bool active() const { return !rects_.empty() && suspended_ == 0; }
    // The overlap of those open.
    const Area& rect() const { return rects_.back(); }

    // Whether the area lies wholly inside.
    bool holds(const Area& a) const {
        const Area& c = rects_.back();
        return a.left >= c.left && a.right <= c.right && a.top >= c.top && a.bottom <= c.bottom;
    }
    // Whether nothing of the area lies inside.
    bool misses(const Area& a) const {
        const Area& c = rects_.back();
        return !(a.left < c.right && a.right > c.left && a.top < c.bottom && a.bottom > c.top);
    }
    // Whether every quad of the list, placed by the matrix, surely lies inside (with a
    // margin for the rounding of corners placed one by one).
    bool holds(const GpuMatrix& m, const GpuQuadList::Extent& e) const;

    // Cuts a quad's corners (top left, top right, bottom left, bottom right; upright
    // unless it lies inside) and their texture coordinates.
    Cut cut(float* x, float* y, float* u, float* v) const;
    // The same for a quad about to be written with that look: the look to write, its
    // texture coordinates cut (valid until the next cut).
    const GpuQuadList::Look& cut(float* x, float* y, const GpuQuadList::Look& look);
    // Cuts `n` quads written at `position` and `look`, four corners each. Whether any was
    // cut; if so `around` and `area` become the bounds of what is left and the sum of
    // its areas.
    bool cutWritten(GpuVertex::Position* position, GpuVertex::Look* look, std::size_t n,
                    Area& around, float& area) const;

private:
    // Whether the object and what it holds are at most that many.
    static bool AtMost(const GpuNode& node, int& left);
    // Whether every pixel of the texture's stored region covers, remembered by source
    // and region (the pixels of a source made from a bitmap never change).
    bool covers(const GpuTexture& texture);

    std::vector<Area> rects_;
    int suspended_ = 0;
    std::map<std::tuple<std::uint64_t, double, double, double, double>, bool> covered_;
    GpuQuadList::Look cutLook_;
};

}  // namespace tulvane::platform::gpu
