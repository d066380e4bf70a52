#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RecordingGl.h"
#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuVertex.h"

// The baseline of a frame: a bare loop that writes the vertices one frame of the
// renderer made (each quad's corners through its transform, its texture coordinates,
// region and colour as given; in the renderer's two streams, positions and looks)
// into one pair of buffers per texture-and-state combination and draws each with one
// call: the least work that makes those vertices, with the fewest calls.
class BareLoop {
public:
    // From the draws of one frame the renderer made, grouped by the state they were
    // drawn in and, inside masks, by which mask; false, with the reason, when they fall
    // into another number of states than the tree asks for.
    bool build(const std::vector<RecordingGl::Draw>& draws, int states, std::string& error);
    void frame();

    std::size_t quads() const { return quads_.size(); }
    std::size_t calls() const { return groups_.size(); }

private:
    // One quad of the bare loop: the unit square's corners through `place`.
    struct BareQuad {
        tulvane::platform::gpu::GpuMatrix place;
        float u[4], v[4];
        float region[4];
        std::uint8_t rgba[4];
        float mode;
    };

    // The quads of one texture-and-state combination.
    struct BareGroup {
        RecordingGl::State state;
        std::size_t first = 0, count = 0;
    };

    std::vector<BareQuad> quads_;
    std::vector<BareGroup> groups_;
    // The vertices in the renderer's two streams, and a buffer for each.
    std::vector<tulvane::platform::gpu::GpuVertex::Position> positions_;
    std::vector<tulvane::platform::gpu::GpuVertex::Look> looks_;
    unsigned positionBuffer_ = 0, lookBuffer_ = 0;
    unsigned indices_ = 0;  // six a quad, over four vertices each
};
