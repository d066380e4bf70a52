/*
 * Redraws one recorded frame from plain quads, with one draw call for each distinct state. build()
 * sorts the recorded quads into groups by state, lays each group's quads side by side in quads_,
 * and makes the buffers and one shared index list. frame() then works out every vertex anew from
 * those quads and uploads and draws group after group. build() has to return true before frame()
 * is called, and it adds to quads_ and groups_ without emptying them, so it belongs to a fresh
 * object.
 */
#include "BareLoop.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <map>
#include <tuple>

using namespace tulvane::platform::gpu;

void BareLoop::frame() {
    // The order of the corners ties three places together: build() takes vertex 1 as the end of
    // the x edge and vertex 2 as the end of the y edge, and the index list joins 0, 1, 2 and 1, 3,
    // 2.
    static const GpuPoint kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    GpuVertex::Position* position = positions_.data();
    GpuVertex::Look* look = looks_.data();
    for (const BareQuad& q : quads_) {
        for (int k = 0; k < 4; ++k) {
            const GpuPoint p = q.place.apply(kCorners[k]);
            *position++ = GpuVertex::Position{static_cast<float>(p.x), static_cast<float>(p.y)};
            *look++ = GpuVertex::Look{q.u[k],      q.v[k],      q.region[0], q.region[1],
                                      q.region[2], q.region[3], q.rgba[0],   q.rgba[1],
                                      q.rgba[2],   q.rgba[3],   q.mode};
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    for (const BareGroup& g : groups_) {
        glBindTexture(GL_TEXTURE_2D, g.state.texture);
        glBlendFunc(g.state.blendSource, g.state.blendTarget);
        glBindBuffer(GL_ARRAY_BUFFER, positionBuffer_);
        // g.first and g.count are in quads, four vertices each: first 3 and count 2 upload
        // vertices 12 to 19 and draw 12 indices. The slice lands at the start of the buffer, so
        // the indices begin at 0 whichever group it is.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.count * 4 * sizeof(GpuVertex::Position)),
                     positions_.data() + g.first * 4, GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, lookBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.count * 4 * sizeof(GpuVertex::Look)),
                     looks_.data() + g.first * 4, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

// The bare loop's quads, from the vertices of one frame the renderer drew: grouped by
// the state they were drawn in and, inside masks, by which mask.
bool BareLoop::build(const std::vector<RecordingGl::Draw>& draws, int states, std::string& error) {
    using Key = std::tuple<unsigned, int, unsigned, unsigned, bool, int, unsigned, bool, int>;
    std::map<Key, std::vector<BareQuad>> byState;
    std::vector<Key> order;
    // The masks open: a mask is added by the stencil writes that raise one depth and
    // taken out by those that lower it again (a mask of several textures takes several).
    std::vector<int> open;
    // Numbers are not reused, so two masks side by side at the same stencil depth still give
    // different keys.
    int lastMask = 0;
    const RecordingGl::State* writing = nullptr;  // the write under way
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const RecordingGl::State& s = draws[i].state;
        const bool writes = !s.colourWrites && (s.stencilOp == GL_INCR || s.stencilOp == GL_DECR);
        const bool goesOn = writing && writes && s.stencilOp == writing->stencilOp &&
                            s.stencilRef == writing->stencilRef;
        // A mask is closed at the first draw after its lowering run, so the lowering draws are
        // still filed under it. Closing comes before opening: when one mask directly follows
        // another, the old number is popped and not the new one.
        if (writing && !goesOn && writing->stencilOp == GL_DECR && !open.empty()) open.pop_back();
        if (writes && !goesOn && s.stencilOp == GL_INCR) open.push_back(++lastMask);
        writing = writes ? &s : nullptr;
        // Without the stencil test, its settings do not matter.
        const int mask = s.stencilTest && !open.empty() ? open.back() : 0;
        const Key key{s.texture,
                      s.filter,
                      s.blendSource,
                      s.blendTarget,
                      s.stencilTest,
                      s.stencilTest ? s.stencilRef : 0,
                      s.stencilTest ? s.stencilOp : 0u,
                      s.colourWrites,
                      mask};
        auto [at, added] = byState.try_emplace(key);
        if (added) order.push_back(key);
        const auto& v = draws[i].positions;
        const auto& look = draws[i].looks;
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
            BareQuad bare;
            const GpuVertex::Position &o = v[q], &r = v[q + 1], &d = v[q + 2];
            // Three corners fix the transform: (10, 20), (30, 20) and (10, 60) give the edges (20,
            // 0) and (0, 40) from (10, 20), which puts the fourth at (30, 60). The recorded fourth
            // is not read, so the quad has to be a parallelogram.
            bare.place = GpuMatrix{double(r.x) - o.x,
                                   double(r.y) - o.y,
                                   double(d.x) - o.x,
                                   double(d.y) - o.y,
                                   o.x,
                                   o.y};
            for (int k = 0; k < 4; ++k) {
                bare.u[k] = look[q + k].u;
                bare.v[k] = look[q + k].v;
            }
            const GpuVertex::Look& a = look[q];
            bare.region[0] = a.rx;
            bare.region[1] = a.ry;
            bare.region[2] = a.rw;
            bare.region[3] = a.rh;
            bare.rgba[0] = a.r;
            bare.rgba[1] = a.g;
            bare.rgba[2] = a.b;
            bare.rgba[3] = a.a;
            bare.mode = a.mode;
            at->second.push_back(bare);
        }
    }
    for (const Key& key : order) {
        const auto& quads = byState[key];
        BareGroup g;
        g.state = RecordingGl::State{std::get<0>(key), std::get<1>(key), std::get<2>(key),
                                     std::get<3>(key), std::get<4>(key), std::get<5>(key),
                                     std::get<6>(key), std::get<7>(key)};
        g.first = quads_.size();
        g.count = quads.size();
        quads_.insert(quads_.end(), quads.begin(), quads.end());
        groups_.push_back(g);
    }
    positions_.resize(quads_.size() * 4);
    looks_.resize(quads_.size() * 4);
    glGenBuffers(1, &positionBuffer_);
    glGenBuffers(1, &lookBuffer_);
    std::size_t most = 0;
    for (const BareGroup& g : groups_) most = std::max(most, g.count);
    // The highest index is 65535, so one group can hold at most 16384 quads.
    if (most * 4 > 65536) {
        error = "a state has more quads than 16-bit indices reach";
        return false;
    }
    std::vector<std::uint16_t> indices;
    // The list is as long as the largest group needs, and smaller groups draw from its beginning.
    // Quad 1 gives 4, 5, 6, 5, 7, 6.
    for (std::size_t q = 0; q < most; ++q)
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(static_cast<std::uint16_t>(q * 4 + k));
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    if (static_cast<int>(groups_.size()) != states) {
        error = "the frame was drawn in " + std::to_string(groups_.size()) +
                " states, the screen asks for " + std::to_string(states);
        return false;
    }
    return true;
}
