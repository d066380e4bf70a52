#include "platform/gpu/GpuTextureSource.h"

#include <algorithm>
#include <utility>

namespace tulvane::platform::gpu {

namespace {

bool gKeepPixels = false;

std::vector<GpuTextureSource::GlState>& Graveyard() {
    static std::vector<GpuTextureSource::GlState> dead;
    return dead;
}

}  // namespace

GpuTextureSource::GpuTextureSource(GpuBitmap pixels)
    : width_(pixels.width()), height_(pixels.height()), pixels_(std::move(pixels)) {}

GpuTextureSource::GpuTextureSource(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), renderStorage_(true) {}

GpuTextureSource::~GpuTextureSource() {
    bury();
}

void GpuTextureSource::release() {
    released_ = true;
    pixels_ = GpuBitmap();
    bury();
}

void GpuTextureSource::bury() {
    if (gl_.context != 0) Graveyard().push_back(gl_);
    gl_ = GlState{};
}

void GpuTextureSource::SetKeepPixels(bool keep) {
    gKeepPixels = keep;
}

bool GpuTextureSource::KeepPixels() {
    return gKeepPixels;
}

void GpuTextureSource::uploaded() {
    if (!gKeepPixels) pixels_ = GpuBitmap();
}

std::vector<GpuTextureSource::GlState> GpuTextureSource::TakeDeadGl() {
    return std::exchange(Graveyard(), {});
}

}  // namespace tulvane::platform::gpu
