/*
 * Exercises stage objects, which place a clip on a layer and follow its frames, and the shared
 * manager that updates them and hands down its playback speed. The main fixture runs one platform
 * frame first, so that the root and layers exist. After that there are two clocks: the manager's
 * update steps clips at other speeds than 1, while at speed 1 the display's frames move the clip
 * and the update only checks whether it is done. An object joins the manager's active list at the
 * update after its creation, and leaves it at an update after its death.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/renderer/pexa/StageObject.h"
#include "graphics/GraphicsFixture.h"
#include "platform/gpu/GpuFrameSequence.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTexture.h"

using namespace tulvane;
using platform::gpu::GpuBitmap;
using platform::gpu::GpuFrameSequence;
using platform::gpu::GpuGroup;
using platform::gpu::GpuQuad;
using platform::gpu::GpuTexture;

namespace {

// Frames are numbered from 0 to frames - 1. The width can be chosen because a stage object derives
// its radius from it.
std::shared_ptr<GpuFrameSequence> FrameClip(int frames, bool loop = true, int width = 8) {
    std::vector<std::shared_ptr<GpuTexture>> textures;
    for (int i = 0; i < frames; ++i)
        textures.push_back(GpuTexture::FromBitmap(GpuBitmap(width, 8)));
    auto clip = std::make_shared<GpuFrameSequence>(std::move(textures));
    clip->setLoop(loop);
    return clip;
}

class StageObjectTest : public GraphicsTest {
protected:
    StageObjectTest() : gpu(GpuManager::Get()) { platform.frame(); }  // the root and layers

    // Runs the manager's update without a display frame. The expected frames in the speed table
    // depend on the number of updates, not on the time passed here.
    void step() { gpu.update(0.016); }

    GpuManager& gpu;
};

TEST_F(StageObjectTest, StepsFramesByTheAccumulatedSpeed) {
    struct Case {
        const char* what;
        double speed;
        bool loop;
        std::vector<int> frames;  // the frame after each update
        int doneFrom;             // the update (from 1) from which it is done; 0: never
    };
    // The expected frame is the sum of the speeds so far, rounded down and wrapped at 4: at 1.5
    // the sums 1.5, 3, 4.5 and 6 give 1, 3, 0 and 2. A clip that does not loop is done once the
    // sum reaches 4, here at the third update, and stays done after wrapping. The speeds are exact
    // in binary, so a sum meets a whole number without rounding error.
    const Case cases[] = {
        {"half speed, looping", 0.5, true, {0, 1, 1, 2, 2, 3, 3, 0, 0, 1}, 0},
        {"half speed, once: wraps too and is done", 0.5, false, {0, 1, 1, 2, 2, 3, 3, 0, 0, 1}, 8},
        {"double speed", 2, true, {2, 0, 2, 0}, 0},
        {"a quarter", 0.25, true, {0, 0, 0, 1, 1, 1, 1, 2}, 0},
        {"one and a half", 1.5, false, {1, 3, 0, 2}, 3},
        {"speed 0 never moves", 0, false, {0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        auto object = StageObject::Create(10, 20, GpuManager::LAYER_GAME);
        // The speed is set before the clip, so setClip already finds a speed other than 1 and
        // leaves the clip stopped.
        object->setAnimPlaybackSpeed(c.speed);
        auto clip = FrameClip(4, c.loop);
        object->setClip(clip);
        EXPECT_FALSE(clip->isPlaying()) << c.what << ": stepped, not playing by itself";
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            step();
            EXPECT_EQ(object->currentFrame(), c.frames[i]) << c.what << ", update " << i + 1;
            const bool done = c.doneFrom != 0 && static_cast<int>(i) + 1 >= c.doneFrom;
            EXPECT_EQ(object->donePlaying(), done) << c.what << ", update " << i + 1;
        }
        // The object is taken out of the manager's list before the next case, whose updates would
        // otherwise still reach it.
        object->markForDeath();
        step();
    }
}

TEST_F(StageObjectTest, AtSpeedOneTheClipPlaysByItselfAndIsDoneOnItsLastFrame) {
    auto object = StageObject::Create(0, 0, GpuManager::LAYER_GAME);
    auto clip = FrameClip(4, false);
    object->setClip(clip);
    EXPECT_TRUE(clip->isPlaying());
    // Twelve frames a second: each 100 ms frame of the display moves it on by one.
    for (int expected : {1, 2, 3}) {
        // A clip frame lasts about 83 ms. Even if the remainders are carried over, three display
        // frames leave only 50 ms, too little for an extra step.
        platform.frame(100);
        step();
        EXPECT_EQ(object->currentFrame(), expected);
    }
    EXPECT_TRUE(object->donePlaying());
    platform.frame(100);
    EXPECT_EQ(object->currentFrame(), 3) << "a clip that does not loop holds its last frame";

    clip = FrameClip(4, false);  // a new clip is not done
    object->setClip(clip);
    object->seekAndStop(2);
    step();
    EXPECT_EQ(object->currentFrame(), 2) << "the update moves no frame at speed 1";
    EXPECT_FALSE(object->donePlaying());
    // Frame 3 is the last of four, and standing on it is enough to be done after the next update;
    // the clip need not have played its way there.
    object->seekAndPlay(3);
    EXPECT_TRUE(clip->isPlaying());
    step();
    EXPECT_TRUE(object->donePlaying());

    // Any other speed stops the clip at its start and clears the accumulator.
    object->setAnimPlaybackSpeed(0.5);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(object->currentFrame(), 0);
    // Back at speed 1 the clip is set playing again by this call alone, without a call to play.
    object->setAnimPlaybackSpeed(1);
    EXPECT_TRUE(clip->isPlaying());
    object->stop();
    EXPECT_FALSE(clip->isPlaying());
    object->play();
    EXPECT_TRUE(clip->isPlaying());
}

TEST_F(StageObjectTest, TheClipStandsOnTheLayerAtThePosition) {
    auto object = StageObject::Create(30, 40, GpuManager::LAYER_FX);
    const auto layer = gpu.getLayer(GpuManager::LAYER_FX);
    // With another child already on the layer, the check for the top position below can tell the
    // top from the bottom.
    layer->addChild(std::make_shared<GpuQuad>(1, 1));
    EXPECT_EQ(object->getClip(), nullptr);
    EXPECT_EQ(object->totalFrames(), 0);

    auto first = FrameClip(3, true, 50);
    object->setClip(first);
    EXPECT_EQ(layer->childAt(layer->numChildren() - 1), first) << "on top";
    EXPECT_EQ(first->x(), 30);
    EXPECT_EQ(first->y(), 40);
    // The radius is half the clip's width: 50 / 2 = 25.
    EXPECT_EQ(object->radius(), 25);
    EXPECT_EQ(object->totalFrames(), 3);
    EXPECT_EQ(object->sprite(), nullptr) << "a frame clip is not a container";

    object->setPosition(5, 6);
    EXPECT_EQ(object->x(), 5);
    EXPECT_EQ(first->y(), 6);
    object->setRotation(0.5);
    EXPECT_DOUBLE_EQ(first->rotation(), 0.5);

    // Any display object will do; only frame clips have frames.
    auto group = std::make_shared<GpuGroup>();
    group->addChild(std::make_shared<GpuQuad>(12, 4));
    object->setClip(group);
    // Replacing a clip both removes the old one from the layer and disposes of it, so a caller
    // must not count on using it again.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(object->sprite(), group);
    // The group is as wide as its only child, so 12 / 2 gives 6.
    EXPECT_EQ(object->radius(), 6);
    EXPECT_EQ(object->currentFrame(), 0);
    EXPECT_EQ(object->totalFrames(), 0);
    // The new clip takes over the position that was set while the old one was in place.
    EXPECT_EQ(group->x(), 5);

    object->dispose();
    EXPECT_TRUE(group->disposed());
    EXPECT_EQ(group->parent(), layer.get()) << "disposing leaves it in place";

    // Unlike dispose, this takes the clip off the layer and drops the object's reference to it.
    object->markForDeath();
    EXPECT_TRUE(object->isDead());
    EXPECT_EQ(object->getClip(), nullptr);
    EXPECT_EQ(group->parent(), nullptr);
}

TEST_F(StageObjectTest, TheManagerHandsItsSpeedToActiveStageObjects) {
    gpu.setAnimPlaybackSpeed(0.5);
    auto active = StageObject::Create(0, 0, GpuManager::LAYER_GAME);
    EXPECT_EQ(active->animPlaybackSpeed(), 0.5) << "taken when made";
    step();  // joins the active list
    // No update follows in this test, so this object stays outside the active list and keeps the
    // 0.5 it was made with.
    auto waiting = StageObject::Create(0, 0, GpuManager::LAYER_GAME);

    struct Change {
        const char* what;
        bool paused;
        double speed;
        double expected;
    };
    // While paused, the manager reports and hands down 0 whatever speed is set: the second row
    // sets 2 and still expects 0. The third lifts the pause, and 2 takes effect.
    const Change changes[] = {
        {"paused", true, 0.5, 0},
        {"a new speed while paused", true, 2, 0},
        {"resumed", false, 2, 2},
        {"speed 1", false, 1, 1},
    };
    for (const auto& c : changes) {
        gpu.setAnimPaused(c.paused);
        gpu.setAnimPlaybackSpeed(c.speed);
        EXPECT_EQ(gpu.animPlaybackSpeed(), c.expected) << c.what;
        EXPECT_EQ(active->animPlaybackSpeed(), c.expected) << c.what;
        EXPECT_EQ(waiting->animPlaybackSpeed(), 0.5) << c.what << ": not yet in the active list";
    }
    gpu.setAnimPaused(true);
    // A new object takes the speed in force, not the one last set, so one made during a pause
    // starts at 0.
    EXPECT_EQ(StageObject::Create(0, 0, 0)->animPlaybackSpeed(), 0);
}

TEST_F(StageObjectTest, DeadObjectsAreNotSteppedAndLeaveTheList) {
    auto object = StageObject::Create(0, 0, GpuManager::LAYER_GAME);
    object->setAnimPlaybackSpeed(2);
    auto clip = FrameClip(4);
    object->setClip(clip);
    // This one update both takes the object into the list and steps it, from frame 0 to 2.
    step();
    EXPECT_EQ(gpu.length(), 1u);
    EXPECT_EQ(clip->currentFrame(), 2);
    object->markForDeath();
    // Calling update directly shows that the object itself refuses to step once dead, apart from
    // what the manager does with its list.
    object->update(0.016);
    EXPECT_EQ(clip->currentFrame(), 2);
    step();
    EXPECT_EQ(gpu.length(), 0u);
}

TEST_F(StageObjectTest, TheContextRestoreForcesOneResizeAfterMoreThanThreeFrames) {
    int resizes = 0;
    gpu.getGpuLayer()->resized.connect([&](int, int) { ++resizes; });
    gpu.startContextRestore();
    std::vector<int> seen;
    // Three frames are too few; the fourth is the first beyond three and brings the only resize,
    // so the fifth and sixth add none.
    for (int frame = 1; frame <= 6; ++frame) {
        platform.frame();
        seen.push_back(resizes);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1}));

    gpu.startContextRestore();
    gpu.startContextRestore();  // counting again from 0, once
    // Three frames do not complete the new count, so the total is still the 1 from the first
    // round. The next three take it past the limit, and it rises by one although the restore was
    // started twice.
    platform.frames(3);
    EXPECT_EQ(resizes, 1);
    platform.frames(3);
    EXPECT_EQ(resizes, 2);
}

using StageObjectBeforeTheRootTest = GraphicsTest;

// This fixture does not run the first frame in its constructor, so the restore is requested before
// the root exists. Such a request is dropped, not kept for later: the six frames after the manager
// is ready are more than the four a restore takes, and they bring no resize.
TEST_F(StageObjectBeforeTheRootTest, TheContextRestoreNeedsTheRoot) {
    auto& gpu = GpuManager::Get();
    gpu.startContextRestore();
    platform.frame();
    ASSERT_TRUE(gpu.isReady());
    int resizes = 0;
    gpu.getGpuLayer()->resized.connect([&](int, int) { ++resizes; });
    platform.frames(6);
    EXPECT_EQ(resizes, 0);
}

}  // namespace
