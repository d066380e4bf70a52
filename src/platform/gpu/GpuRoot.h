#pragma once

#include <cstdint>

#include "platform/gpu/GpuGroup.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::gpu {

// The root of the display list: the stage. Its width and height are the size of the
// stage's coordinate space (not the bounds of what it holds); a frame starts by
// clearing to the clear colour. A touch that no child takes falls on the root.
class GpuRoot : public GpuGroup {
public:
    GpuRoot() = default;

    double width() const override { return stageWidth_; }
    double height() const override { return stageHeight_; }
    // Set the stage size, without an event.
    void setWidth(double w) override { stageWidth_ = w; }
    void setHeight(double h) override { stageHeight_ = h; }
    // Sets the size and fires `resized` with it.
    void resize(int width, int height);

    std::uint32_t clearColor() const { return clearColor_; }  // 0xRRGGBB
    void setClearColor(std::uint32_t rgb) { clearColor_ = rgb & 0xFFFFFF; }

    GpuNode* hitTest(const GpuPoint& local) override;

    Signal<int, int> resized;
    // Once per rendered frame, with the seconds since the previous one.
    Signal<double> frameEntered;

private:
    double stageWidth_ = 0;
    double stageHeight_ = 0;
    std::uint32_t clearColor_ = 0x000000;
};

}  // namespace tulvane::platform::gpu
