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
// must: it copies each vertex upload (into the buffer it was made for) and keeps the
// state that draws depend on. Every draw is counted, and while capturing each one is
// kept with its state and vertices (both streams: positions and looks).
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
        std::vector<tulvane::platform::gpu::GpuVertex::Position> positions;
        std::vector<tulvane::platform::gpu::GpuVertex::Look> looks;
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
    void bindArrayBuffer(unsigned name) { arrayBuffer_ = name; }
    void uploadVertices(const void* data, std::size_t bytes);
    // Part of the bound array buffer: within what it holds.
    void updateVertices(std::size_t offset, const void* data, std::size_t bytes);
    void uploadIndices(const void* data, std::size_t bytes);
    // The attributes read from the bound array buffer: the position stream, or the
    // look stream (its first attribute).
    void pointPositionsAt(std::size_t offset) { positions_ = {arrayBuffer_, offset}; }
    void pointLooksAt(std::size_t offset) { looks_ = {arrayBuffer_, offset}; }
    // Quads as the renderer makes them: six 16-bit indices over four vertices each.
    void draw(std::size_t indices, std::size_t indexOffset);

private:
    // What a buffer holds.
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        std::size_t length = 0;
    };
    // Where an attribute stream is read: a buffer, from a byte on.
    struct Source {
        unsigned buffer = 0;
        std::size_t offset = 0;
    };

    RecordingGl() = default;
    // The vertices of a stream for the quads a draw's indices name, or false when they
    // lie outside what was uploaded.
    template <class Vertex>
    bool gather(const Source& source, const std::uint16_t* index, std::size_t indices,
                std::vector<Vertex>& out) const;

    State state_;
    std::unordered_map<unsigned, int> filters_;
    unsigned framebuffer_ = 0;
    unsigned lastName_ = 0;
    unsigned arrayBuffer_ = 0;
    std::unordered_map<unsigned, Buffer> buffers_;
    Source positions_, looks_;
    std::vector<std::uint8_t> indexBytes_;
    std::size_t indexLength_ = 0;
    std::uint64_t draws_ = 0;
    bool capturing_ = false;
    std::vector<Draw> captured_;
};
