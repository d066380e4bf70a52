/*
 * Tests timeline clips, the display stage and the symbol library. Clips are moved by frame number,
 * label and scene, or played by the platform's frames, and the tests look at which children are
 * present afterwards. The stage tests emit pointer events and compare the signals that arrive, and
 * they read the picture's version to see when it was redrawn. Frame listeners and named symbols
 * are checked at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/display/DisplaySprite.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/SymbolLibrary.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"
#include "platform/fake/FakePlatform.h"

namespace tulvane::platform::display {
namespace {

// Builds a clip whose first frame holds kept, whose second holds kept and other, and whose third
// holds other alone. The caller gets kept back through the parameter, to follow one object across
// frames.
std::shared_ptr<TimelineClip> ThreeFrames(std::shared_ptr<DisplayNode>& kept) {
    auto clip = std::make_shared<TimelineClip>();
    kept = std::make_shared<VectorShape>();
    auto other = std::make_shared<VectorShape>();
    std::vector<TimelineClip::Frame> frames(3);
    frames[0] = {{kept, DisplayMatrix::Translation(0, 0), 1}};
    frames[1] = {{kept, DisplayMatrix::Translation(10, 0), 1}, {other, {}, 0.5}};
    frames[2] = {{other, {}, 1}};
    clip->setFrames(frames);
    // Frame numbers in labels start at 1, so "stopHere" at 2 is frames[1].
    clip->setLabels({{"start", 1}, {"stopHere", 2}});
    return clip;
}

TEST(TimelineClipTest, FramesKeepTheirObjectsAndLabelsFindFrames) {
    FakePlatform platform;
    std::shared_ptr<DisplayNode> kept;
    auto clip = ThreeFrames(kept);
    // The new name marks the object: if a frame change made a fresh child, the name would be gone.
    kept->setName("renamed");
    clip->gotoAndStop("stopHere");
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->numChildren(), 2);
    EXPECT_EQ(clip->childAt(0), kept);
    EXPECT_EQ(kept->name(), "renamed");
    // The position comes from the second frame's matrix, which moves the same object by 10.
    EXPECT_DOUBLE_EQ(kept->x(), 10);
    EXPECT_EQ(clip->currentLabel(), "stopHere");
    // The third frame no longer lists kept, so it loses its parent, but the test's own pointer
    // keeps it alive.
    clip->nextFrame();
    EXPECT_EQ(clip->numChildren(), 1);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_THROW(clip->gotoAndStop("missing"), std::invalid_argument);
    // Zero is refused because frames count from 1; it does not fall back to the first frame.
    EXPECT_THROW(clip->gotoAndStop(0), std::invalid_argument);
}

TEST(TimelineClipTest, ScenesNumberTheirFramesFromOne) {
    FakePlatform platform;
    std::shared_ptr<DisplayNode> kept;
    auto clip = ThreeFrames(kept);
    // The scenes are 1 and 2 frames long and share out the clip's 3 frames. Labels inside a scene
    // count from that scene's own start.
    clip->setScenes({{"intro", 1, {{"hello", 1}}}, {"main", 2, {{"loopStart", 2}}}});
    // Frame 1 of "main" is the clip's second frame. currentFrame gives the number within the
    // scene, while totalFrames still counts the whole clip.
    clip->gotoAndStop(1, "main");
    EXPECT_EQ(clip->currentScene().name, "main");
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->totalFrames(), 3);
    // The label lies in the other scene, so the search goes beyond the current one and the scene
    // changes with it.
    clip->gotoAndStop("hello");
    EXPECT_EQ(clip->currentScene().name, "intro");
    EXPECT_EQ(clip->currentLabels().size(), 1u);
}

TEST(TimelineClipTest, PlaysByTimeOnTheStagesFramesAndLoops) {
    FakePlatform platform;
    std::shared_ptr<DisplayNode> kept;
    auto clip = ThreeFrames(kept);
    clip->setFrameRate(10);
    clip->gotoAndPlay(1);
    platform.frame(100);  // the first frame only starts the clock
    platform.frame(100);
    EXPECT_EQ(clip->currentFrame(), 2);
    // At 10 frames a second a step of 200 is two frames: from 2 to 3, then round to 1.
    platform.frame(200);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->stop();
    // Were the clip still playing, 500 would be five frames and would leave it on frame 3.
    platform.frame(500);
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST(DisplayStageTest, PointerEventsReachTheObjectsUnderThePointer) {
    FakePlatform platform;
    DisplayStage& stage = DisplayStage::Get();
    auto button = std::make_shared<DisplaySprite>();
    button->graphics().beginFill(0x00FF00);
    button->graphics().drawRect(0, 0, 50, 50);
    // The label is drawn at 60 to 70, outside the button's own 50 by 50 square, so a hit there can
    // only come through the child.
    auto label = std::make_shared<VectorShape>();
    label->graphics().beginFill(0);
    label->graphics().drawRect(60, 0, 10, 10);
    button->addChild(label);
    stage.addChild(button);
    std::vector<DisplayPointerEvent::Type> seen;
    for (auto* signal : {&button->pointerDown, &button->pointerUp, &button->click,
                         &button->pointerOver, &button->pointerOut})
        signal->connect([&](const DisplayPointerEvent& e) { seen.push_back(e.type); });
    int stageUps = 0;
    stage.pointerUp.connect([&](const DisplayPointerEvent&) { ++stageUps; });

    // No hover comes before this press, yet Over is still reported ahead of Down.
    platform.stage.pointer.emit({0, PointerEvent::Phase::Began, 10, 10});
    platform.stage.pointer.emit({0, PointerEvent::Phase::Ended, 10, 10});
    // A non-interactive child counts as its group.
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 65, 5});
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 300, 300});
    using T = DisplayPointerEvent::Type;
    // Moving from (10, 10) to the label at (65, 5) adds neither an Out nor a second Over; Out
    // comes when the pointer leaves for (300, 300).
    EXPECT_EQ(seen, (std::vector<T>{T::Over, T::Down, T::Up, T::Click, T::Out}));
    EXPECT_EQ(stageUps, 1);
    EXPECT_DOUBLE_EQ(stage.pointer().x, 300);
    button->setMouseEnabled(false);
    seen.clear();
    platform.stage.pointer.emit({0, PointerEvent::Phase::Began, 10, 10});
    EXPECT_TRUE(seen.empty());
}

TEST(DisplayStageTest, ThePictureIsDrawnAgainOnlyAfterAChange) {
    FakePlatform platform;
    DisplayStage& stage = DisplayStage::Get();
    EXPECT_FALSE(stage.showsAnything());
    auto box = std::make_shared<VectorShape>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 20, 20);
    stage.addChild(box);
    EXPECT_TRUE(stage.showsAnything());
    // Read before the first drawing, so each redraw below shows as one more than this.
    const auto first = stage.pictureVersion();
    EXPECT_EQ(stage.picture()->getPixel32(5, 5), 0xFFFF0000u);
    // Asking again with nothing changed reuses the picture, which is why the version has gone up
    // by 1 and not by 2.
    stage.picture();
    EXPECT_EQ(stage.pictureVersion(), first + 1);
    // The box now covers 100 to 120, so (5, 5) is empty. The move alone draws nothing; the next
    // call to picture() does.
    box->setX(100);
    EXPECT_EQ(stage.picture()->getPixel32(5, 5), 0u);
    EXPECT_EQ(stage.pictureVersion(), first + 2);
}

TEST(DisplayStageTest, FrameListenersRunOffTheStageAndStopWithTheirObject) {
    FakePlatform platform;
    int calls = 0;
    {
        // Never added to the stage, and held by this pointer alone, so the end of the block
        // destroys it along with its listener.
        auto loose = std::make_shared<VectorShape>();
        loose->addFrameListener([&] { ++calls; });
        platform.frames(2);
    }
    platform.frames(2);
    // Two calls from the frames inside the block, none from the two after it.
    EXPECT_EQ(calls, 2);
}

TEST(SymbolLibraryTest, MakesNewInstancesByName) {
    SymbolLibrary library;
    library.define("Box", [] { return std::make_shared<VectorShape>(); });
    // The maker runs for each call, so the two are separate objects.
    const auto a = library.create("Box"), b = library.create("Box");
    EXPECT_NE(a, b);
    // An unknown name gives null and does not throw, so callers have to check.
    EXPECT_EQ(library.create("Missing"), nullptr);
}

}  // namespace
}  // namespace tulvane::platform::display
