/*
 * Runs NewLoadController over the static data step and checks that the bar, the done callback and
 * the data agree with each other. Sample files are put in place before the controller starts, then
 * the loop is turned until the callback fires or, in the second test, until a story can be looked
 * up. Story 12 is the probe that shows the data is in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/comm/load/LoadStateStaticData.h"
#include "framework/comm/load/NewLoadController.h"
#include "staticdata/StaticDataFixture.h"

using namespace tulvane;

namespace {

class LoadStateStaticDataTest : public tulvane::testing::StaticDataTest {};

TEST_F(LoadStateStaticDataTest, TheBarFillsWithTheDataFilesAndIsDoneOnceTheyAreAllIn) {
    putSampleData();
    NewLoadController controller;
    bool done = false;
    controller.reset();
    controller.setupStates({LoadState::Factory<LoadStateStaticData>()});
    controller.load(Callback([&done] { done = true; }));
    EXPECT_EQ(controller.currentStatus(), "Loading xml...");
    std::vector<double> shown;
    // The condition doubles as a probe: each evaluation samples the bar for the sorted check below
    // and fails the test if done is set while story 12 is still absent.
    ASSERT_TRUE(turnUntil([&] {
        shown.push_back(controller.progress());
        EXPECT_TRUE(!done || StoryStaticDataObject::Get(12)) << "done before the data";
        return done;
    }));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(controller.progress(), 0.99);
    EXPECT_TRUE(manager().isLoadingComplete());
    // Each file's arrival is traced in a local run.
    EXPECT_TRUE(platform.diagnostics.contains("Loading xml... vendor ("));
    EXPECT_TRUE(platform.diagnostics.contains("Loading xml... done"));
}

TEST_F(LoadStateStaticDataTest, AControllerWithoutStepsRunsTheDefaultSet) {
    putSampleData();
    NewLoadController controller;
    controller.reset();
    controller.load();
    EXPECT_EQ(controller.currentStatus(), "Loading xml...");
    ASSERT_TRUE(turnUntil([] { return StoryStaticDataObject::Get(12) != nullptr; }));
}

}  // namespace
