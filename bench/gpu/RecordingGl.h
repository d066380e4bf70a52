#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gpu/GpuVertex.h"

// This benchmark program's OpenGL ES 2: RecordingGl.cpp defines the entry points the
// renderer calls, in place of the system's library, so that timing a frame times our
// side of it (walking the tree, batching, writing the vertices and making the calls)
// and none of a driver's drawing. It does on the calling thread the least any driver
// must: it copies each vertex upload and keeps the state that draws depend on. Every
// draw is counted, and while capturing each one is kept with its state and vertices.
class RecordingGl {
public:
    // The state a draw is made in, as far as it decides what the draw does.
    struct State {
        unsigned texture = 0;
        int filter = 0;
        unsigned blendSource = 0, blendTarget = 0;
        bool stencilTest = false;
        int stencilRef = 0;
        unsigned stencilOp = 0;
        bool colourWrites = true;

        friend bool operator==(const State&, const State&) = default;
    };
    struct Draw {
        State state;
        std::vector<tulvane::platform::gpu::GpuVertex> vertices;
    };

    static RecordingGl& Get();

    void capture(bool on) { capturing_ = on; }
    std::vector<Draw> takeCaptured();
    std::uint64_t draws() const { return draws_; }

    // For the entry points.
    unsigned newName() { return ++lastName_; }
    void bindTexture(unsigned name) { state_.texture = name; }
    void setFilter(int filter) { filters_[state_.texture] = filter; }
    void blend(unsigned source, unsigned target) {
        state_.blendSource = source;
        state_.blendTarget = target;
    }
    void stencilTest(bool on) { state_.stencilTest = on; }
    void stencilFunc(int ref) { state_.stencilRef = ref; }
    void stencilOp(unsigned op) { state_.stencilOp = op; }
    void colourWrites(bool on) { state_.colourWrites = on; }
    void bindFramebuffer(unsigned name) { framebuffer_ = name; }
    unsigned framebuffer() const { return framebuffer_; }
    void uploadVertices(const void* data, std::size_t bytes);
    void uploadIndices(const void* data, std::size_t bytes);
    void pointAt(std::size_t offset) { vertexOffset_ = offset; }
    // Quads as the renderer makes them: six 16-bit indices over four vertices each.
    void draw(std::size_t indices, std::size_t indexOffset);

private:
    RecordingGl() = default;

    State state_;
    std::unordered_map<unsigned, int> filters_;
    unsigned framebuffer_ = 0;
    unsigned lastName_ = 0;
    std::vector<std::uint8_t> vertexBytes_, indexBytes_;
    std::size_t vertexLength_ = 0, indexLength_ = 0, vertexOffset_ = 0;
    std::uint64_t draws_ = 0;
    bool capturing_ = false;
    std::vector<Draw> captured_;
};
