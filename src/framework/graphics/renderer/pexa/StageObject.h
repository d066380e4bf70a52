#pragma once

#include <memory>
#include <utility>

#include "framework/core/list/ListElement.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/gpu/GpuFrameClip.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuNode.h"

namespace tulvane {

// One clip placed on a GPU layer, stepped frame by frame at the playback speed that
// the GPU manager hands out. At speed 1 a frame clip plays by itself; at any other
// speed each update adds the speed to a frame accumulator and moves the clip on by
// its whole part. The manager's update steps it, from the update after it was made.
class StageObject : public ListElement {
public:
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;

    // Makes the object and registers it with the GPU manager's element list, which
    // owns it from then on; the way to make one (or one of a derived kind).
    template <class T = StageObject, class... Args>
    static std::shared_ptr<T> Create(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        GpuManager::Get().registerElement(object);
        return object;
    }

    // Takes the GPU manager's current playback speed.
    StageObject(double startX, double startY, int layer);

    // Half the clip's width when it was set.
    double radius() const { return mCollisionRadius; }
    double x() const { return mX; }
    double y() const { return mY; }
    // The clip's rotation (0 without a clip).
    double rotation() const;
    void setRotation(double radians);

    // Frames count from 0; nothing for a clip without frames.
    void seekAndPlay(int index);
    void seekAndStop(int index);
    void play();
    void stop();
    // 0 without a frame clip.
    int currentFrame() const;
    int totalFrames() const;

    // The clip when it is a display container, else null.
    std::shared_ptr<platform::gpu::GpuGroup> sprite() const;
    bool donePlaying() const { return mDonePlaying; }
    const NodePtr& getClip() const { return mClip; }

    // Also takes the clip off its layer and disposes it.
    void markForDeath() override;
    // The old clip leaves the layer and is disposed; the new one, if any, goes on top
    // of the layer at the position.
    void setClip(NodePtr clip);
    void setPosition(double x, double y);
    void update(double dt) override;
    virtual void updateAnimPlaybackSpeed();
    double animPlaybackSpeed() const { return mAnimPlaybackSpeed; }
    void setAnimPlaybackSpeed(double speed);
    // Disposes the clip where it stands, without taking it off the layer.
    void dispose();

protected:
    platform::gpu::GpuFrameClip* frameClip() const;
    // Puts the clip on (or takes it off) the display's animation clock.
    void setOnClock(bool on);

    double mAnimPlaybackSpeed = 1;
    double mAnimFrameTime = 0;
    bool mDonePlaying = false;
    NodePtr mClip;
    bool mIsClip = false;
    int mLayer = 0;
    double mX = 0;
    double mY = 0;
    double mCollisionRadius = 0;
};

}  // namespace tulvane
