#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tulvane::platform::gpu {

// The one shader program that draws every quad (see GpuVertex): colour times the
// texture sampled inside the vertex's region, repeating there when asked to, and
// fragments below a cut-off alpha discarded (mask drawing uses that to be pixel
// accurate). Needs a current OpenGL ES 2 context.
class GpuQuadProgram {
public:
    // Null, with the reason in `error`, when the shaders do not build.
    static std::unique_ptr<GpuQuadProgram> Create(std::string& error);
    ~GpuQuadProgram();
    GpuQuadProgram(const GpuQuadProgram&) = delete;
    GpuQuadProgram& operator=(const GpuQuadProgram&) = delete;

    // Makes the program current and points its attributes at the two buffers of
    // GpuVertex positions and looks, from their first vertex on; the texture is on unit
    // 0. Leaves the looks bound as the array buffer.
    void use(unsigned positions, unsigned looks) const;
    // Points the attributes at the vertices from that one on (the same buffers).
    void pointAt(unsigned positions, unsigned looks, std::size_t vertex) const;
    // 1 / the bound texture's size: keeps sampling half a texel inside a region.
    void setTexel(float w, float h) const;
    // Fragments whose alpha is below this are discarded (-1 discards none).
    void setCutoff(float alpha) const;

private:
    GpuQuadProgram() = default;

    unsigned program_ = 0;
    int pos_ = -1, tex_ = -1, region_ = -1, color_ = -1, mode_ = -1;
    int texel_ = -1, cutoff_ = -1, sampler_ = -1;
};

}  // namespace tulvane::platform::gpu
