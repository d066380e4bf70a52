/*
 * Checks how a value from 0 to 1 becomes a frame of a progress clip, for a single bar and for a
 * pair of bars addressed by name. Bar() builds clips whose width grows by 10 pixels a frame, so a
 * result can be checked by frame number and by drawn pixels. The two widgets map differently: 0.5
 * gives frame 6 of 11 in a ProgressBar but frame 5 of 10 in a MultiProgressBar. Both hold values
 * outside the range at the nearest end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/widget/MultiProgressBar.h"
#include "framework/widget/ProgressBar.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

// A bar of `frames` frames whose frame n is n - 1 steps of 10 pixels wide.
std::shared_ptr<platform::display::TimelineClip> Bar(int frames, const std::string& name = "",
                                                     double y = 0) {
    // Frame 1 is 0 pixels wide and so draws nothing; with 11 frames the last is 100 pixels wide.
    std::vector<std::pair<std::string, Box>> built;
    for (int i = 0; i < frames; ++i) built.push_back({"", {0, 0, 10.0 * i, 12, 0x33AA66}});
    auto clip = FramedClip(built);
    clip->setName(name);
    clip->setY(y);
    return clip;
}

using ProgressBarTest = DisplayUiTest;

TEST_F(ProgressBarTest, AValueShowsItsShareOfTheFrames) {
    auto clip = Bar(11);
    clip->setPosition(50, 50);
    ui().addToLayer(1, clip);
    ProgressBar bar(clip);
    EXPECT_EQ(clip->currentFrame(), 1);
    struct Case {
        double value;
        int frame;
    };
    // The frames fit 1 + value * 10 rounded half up: 0.04 gives 1.4 and frame 1, 0.05 gives 1.5
    // and frame 2, 0.95 gives 10.5 and frame 11.
    const std::vector<Case> cases = {{0.5, 6}, {0.04, 1}, {0.05, 2}, {1, 11},
                                     {3, 11},  {-2, 1},   {0.95, 11}};
    for (const Case& c : cases) {
        bar.setValue(c.value);
        EXPECT_EQ(clip->currentFrame(), c.frame) << c.value;
        // The frame is held within the clip, but value() still answers 3 or -2 as it was set.
        EXPECT_EQ(bar.value(), c.value);
    }
    bar.setValue(0.5);
    Reference reference(kWidth, kHeight);
    reference.box({50, 50, 50, 12, 0x33AA66});
    EXPECT_EQ(StageDifferences(reference, 0, "progress-half"), 0);
}

// Two bars in one clip, the gain of a score drawn over what came before it.
class MultiProgressBarTest : public DisplayUiTest {
protected:
    void SetUp() override {
        DisplayUiTest::SetUp();
        // The bars are addressed by these names later, and the second stands 20 pixels lower so
        // that neither hides the other in the drawn check.
        clip = FramedClip({{"", {0, 0, 0, 0, 0}}}, {Bar(10, "old"), Bar(10, "new", 20)});
        clip->setPosition(50, 50);
        ui().addToLayer(1, clip);
        bars = std::make_unique<MultiProgressBar>(clip);
    }
    // The cast is unchecked and the child is not tested for null, so name has to be old or new.
    int frameOf(const std::string& name) const {
        return std::static_pointer_cast<platform::display::TimelineClip>(clip->childByName(name))
            ->currentFrame();
    }

    std::shared_ptr<platform::display::TimelineClip> clip;
    std::unique_ptr<MultiProgressBar> bars;
};

TEST_F(MultiProgressBarTest, AGainSetsBothBarsAndSaysWhetherItBeganInThePreviousRange) {
    struct Case {
        double val, gain, currentMax, previousMax;
        double oldValue, newValue;
        bool previous;
    };
    // val is what is reached after the gain, counted in the current range. With 30 after a gain of
    // 50, 20 fell in the previous range, so the old bar starts at (80 - 20) / 80 = 0.75, the new
    // one is full and the answer is true. With 60 after 20 the bars are 40 / 100 and 60 / 100. A
    // maximum of 0 gives full bars instead of a division.
    const std::vector<Case> cases = {
        {30, 50, 100, 80, 0.75, 1, true},
        {60, 20, 100, 80, 0.4, 0.6, false},
        {10, 10, 0, 80, 1, 1, false},
        {5, 10, 100, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bars->setupProgressGain("old", "new", c.val, c.gain, c.currentMax, c.previousMax),
                  c.previous)
            << c.val;
        EXPECT_DOUBLE_EQ(*bars->getValue("old"), c.oldValue) << c.val;
        EXPECT_DOUBLE_EQ(*bars->getValue("new"), c.newValue) << c.val;
    }
    // Set again because the loop's last case left both bars full.
    bars->setupProgressGain("old", "new", 30, 50, 100, 80);
    EXPECT_EQ(frameOf("old"), 8) << "0.75 of 10 frames, rounded half up";
    EXPECT_EQ(frameOf("new"), 10);
    Reference reference(kWidth, kHeight);
    reference.box({50, 50, 70, 12, 0x33AA66}).box({50, 70, 90, 12, 0x33AA66});
    EXPECT_EQ(StageDifferences(reference, 0, "multiprogress-gain"), 0);
}

TEST_F(MultiProgressBarTest, FramesOutsideTheBarShowItsNearestEnd) {
    struct Case {
        double value;
        int frame;
    };
    // Here the frame is value * 10 rounded half up and held to 1 through 10, so 0.01 gives 0 and
    // is raised to 1. NaN follows a case that ends on frame 10, so landing on 1 shows the bar
    // really moved.
    const std::vector<Case> cases = {{0.5, 5},   {0.01, 1},
                                     {2, 10},    {-1, 1},
                                     {0.96, 10}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const Case& c : cases) {
        bars->setValue("old", c.value);
        EXPECT_EQ(frameOf("old"), c.frame) << c.value;
    }
}

TEST_F(MultiProgressBarTest, ANameNeverSetCountsAsZeroAndAMissingPartIsAnError) {
    EXPECT_FALSE(bars->getValue("new"));
    bars->setValue("new", 0);
    EXPECT_FALSE(bars->getValue("new")) << "0 is what it had: nothing is set";
    // An unknown name leaves no entry behind, so getValue does not answer later for a part that is
    // not there.
    bars->setValue("missing", 0.5);
    EXPECT_TRUE(reported("setting value on invalid subclip for multiProgressBar"));
    EXPECT_FALSE(bars->getValue("missing"));
}

}  // namespace
