#pragma once

#include "platform/gpu/GpuTouch.h"

namespace tulvane {

// What a display object's touches mean to the object that listens to them, through
// TouchHelper. The listener keeps the hovering and dragging flags that the helper
// reads and writes. A listener that goes away leaves the helper's tables itself.
class ITouchListener {
public:
    ITouchListener() = default;
    ITouchListener(const ITouchListener&) = delete;
    ITouchListener& operator=(const ITouchListener&) = delete;
    virtual ~ITouchListener();

    // A hovering touch arrives while not hovering.
    virtual void onMouseOver(const platform::gpu::GpuTouch& touch) = 0;
    // The pointer has left; the helper never calls it.
    virtual void onMouseOff() = 0;
    virtual void onDown(const platform::gpu::GpuTouch& touch) = 0;
    // A touch moves once it counts as moving.
    virtual void onMove(const platform::gpu::GpuTouch& touch) = 0;
    // A touch ends without a drag.
    virtual void onClick(const platform::gpu::GpuTouch& touch) = 0;
    // The first counted move while not dragging.
    virtual void startDrag(const platform::gpu::GpuTouch& touch) = 0;
    // A touch ends while dragging.
    virtual void stopDrag(const platform::gpu::GpuTouch& touch) = 0;

    virtual bool isHovering() const { return hovering_; }
    virtual void setHovering(bool on) { hovering_ = on; }
    virtual bool isDragging() const { return dragging_; }
    virtual void setDragging(bool on) { dragging_ = on; }

private:
    bool hovering_ = false;
    bool dragging_ = false;
};

}  // namespace tulvane
