/*
 * Swaps, places and steps the clip that a stage object shows. setClip is the hub: it takes the old
 * clip off the clock and the layer, puts the new one on, and ends in updateAnimPlaybackSpeed,
 * which leaves the frames either to the display's clock or to update. Position is kept in mX and
 * mY, so it outlasts a clip and is handed to the next one.
 */
#include "framework/graphics/renderer/pexa/StageObject.h"

#include <cmath>

#include "platform/gpu/GpuAnimatable.h"
#include "platform/gpu/GpuDisplay.h"

namespace tulvane {

using platform::gpu::GpuAnimatable;
using platform::gpu::GpuFrameClip;
using platform::gpu::GpuGroup;

StageObject::StageObject(double startX, double startY, int layer)
    : mLayer(layer), mX(startX), mY(startY) {
    markForLife();
    mAnimPlaybackSpeed = GpuManager::Get().animPlaybackSpeed();
}

GpuFrameClip* StageObject::frameClip() const {
    return dynamic_cast<GpuFrameClip*>(mClip.get());
}

double StageObject::rotation() const {
    return mClip ? mClip->rotation() : 0;
}

// The angle lives in the clip alone: set without a clip it is lost, and setClip does not carry it
// over to a new clip.
void StageObject::setRotation(double radians) {
    if (mClip) mClip->setRotation(radians);
}

void StageObject::seekAndPlay(int index) {
    if (GpuFrameClip* clip = frameClip()) {
        clip->setCurrentFrame(index);
        clip->play();
    }
}

void StageObject::seekAndStop(int index) {
    if (GpuFrameClip* clip = frameClip()) {
        clip->setCurrentFrame(index);
        clip->pause();
    }
}

void StageObject::play() {
    // mIsClip is true only after setClip has found a frame clip in mClip, so frameClip() is not
    // null here.
    if (mIsClip) frameClip()->play();
}

void StageObject::stop() {
    if (mIsClip) frameClip()->stop();
}

int StageObject::currentFrame() const {
    const GpuFrameClip* clip = frameClip();
    return clip ? clip->currentFrame() : 0;
}

int StageObject::totalFrames() const {
    const GpuFrameClip* clip = frameClip();
    return clip ? clip->totalFrames() : 0;
}

std::shared_ptr<GpuGroup> StageObject::sprite() const {
    return std::dynamic_pointer_cast<GpuGroup>(mClip);
}

void StageObject::setOnClock(bool on) {
    // A frame clip plays by itself only as a member of the display's animation clock,
    // which holds its members: only while it plays at speed 1.
    auto animatable = std::dynamic_pointer_cast<GpuAnimatable>(mClip);
    platform::gpu::GpuDisplay* display = GpuManager::Get().current();
    if (!animatable || !display) return;
    if (on)
        display->clock().join(animatable);
    else
        display->clock().leave(animatable.get());
}

void StageObject::markForDeath() {
    ListElement::markForDeath();
    setClip(nullptr);
}

void StageObject::setClip(NodePtr clip) {
    mIsClip = false;
    if (mClip) {
        // Has to come before mClip is replaced, because setOnClock works on whatever mClip holds.
        setOnClock(false);
        GpuManager::Get().removeChildFromLayer(mLayer, mClip.get());
        mClip->dispose();
    }
    mClip = std::move(clip);
    if (mClip) {
        mClip->setPosition(mX, mY);
        mCollisionRadius = mClip->width() / 2;
        GpuManager::Get().addChildToLayer(mLayer, mClip);
        if (frameClip()) {
            mDonePlaying = false;
            mIsClip = true;
        }
    }
    // Brings a new frame clip in line with the current speed; without one it returns at once.
    updateAnimPlaybackSpeed();
}

void StageObject::setPosition(double x, double y) {
    mX = x;
    mY = y;
    if (mClip) mClip->setPosition(x, y);
}

void StageObject::update(double) {
    if (isDead()) return;
    GpuFrameClip* clip = mIsClip ? frameClip() : nullptr;
    if (mAnimPlaybackSpeed == 1) {
        // The clip plays by itself; a clip that does not loop is done on its last frame.
        if (clip && !clip->loop() && clip->currentFrame() == clip->totalFrames() - 1)
            mDonePlaying = true;
        return;
    }
    // At speed 1.5 the first update reaches 1.5, moves one frame and keeps 0.5; the second reaches
    // 2.0 and moves two.
    mAnimFrameTime += mAnimPlaybackSpeed;
    const double whole = std::floor(mAnimFrameTime);
    if (whole <= 0 || !clip) return;
    const int steps = static_cast<int>(whole);
    int next = clip->currentFrame() + steps;
    if (next >= clip->totalFrames()) {
        // With 10 frames, two steps on from frame 9 give 11, which wraps to frame 1.
        next -= clip->totalFrames();
        if (!clip->loop()) mDonePlaying = true;
    }
    clip->setCurrentFrame(next);
    clip->pause();
    mAnimFrameTime -= whole;
}

void StageObject::updateAnimPlaybackSpeed() {
    if (!mIsClip) return;
    GpuFrameClip* clip = frameClip();
    if (mAnimPlaybackSpeed == 1) {
        clip->play();
        setOnClock(true);
    } else {
        setOnClock(false);
        clip->stop();
        // Drops the fraction gathered at the former speed, so counting starts anew.
        mAnimFrameTime = 0;
    }
}

void StageObject::setAnimPlaybackSpeed(double speed) {
    if (speed == mAnimPlaybackSpeed) return;
    mAnimPlaybackSpeed = speed;
    updateAnimPlaybackSpeed();
}

void StageObject::dispose() {
    // Leaves the clock first, so that it no longer holds the clip; mClip itself stays set.
    setOnClock(false);
    if (mClip) mClip->dispose();
}

}  // namespace tulvane
