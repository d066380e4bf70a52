/*
 * Checks how the stage manager turns a stage's pixel size into a "high" or "low" screen class, a
 * viewport and size ratios, and how it passes resizes on to registered functions. Once a stage is
 * attached with setStage, both the stage's own resize and forceResize end in those functions being
 * called with the width and height. The manager is handed a plain pointer to the stage, so tests
 * with a local stage detach it with nullptr before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;
using platform::MemoryStage;

namespace {

class StageManagerTest : public ::testing::Test {
protected:
    // Init has to follow the reset, which empties the registry. Developer mode is off so that a
    // failed assertion is logged and the call still returns; the last test turns it on again.
    void SetUp() override {
        ResetAll();
        Singleton::Init<StageManager>();
        ErrorManager::Get().setDevMode(false);
    }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Singleton::ResetForTests();
        StageManager::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
    }

    // A resize function that keeps what it was called with.
    Callback recorder() {
        // The lambda holds this, so the Callback must not be called after the fixture is gone.
        // Every recorder appends to the same list.
        return Callback([this](double w, double h) { calls.emplace_back(w, h); });
    }

    platform::FakePlatform platform;
    // 640 x 960 sits exactly on the lower limit for "high"; the second pair is the full screen
    // size, used in the simulator.
    MemoryStage stage{640, 960, 1920, 1080};
    StageManager& manager() { return StageManager::Get(); }
    std::vector<std::pair<double, double>> calls;
};

TEST_F(StageManagerTest, ScreenClassAtTheEdges) {
    struct Case {
        int width, height;
        std::string screen;
    };
    // "high" needs a longer side of at least 960 and a shorter side of at least 640, in either
    // orientation. 640 x 959 misses by the long side, 960 x 639 by the short side, and 800 x 480
    // by both.
    const std::vector<Case> cases = {
        {640, 960, "high"}, {960, 640, "high"}, {768, 960, "high"}, {2048, 1536, "high"},
        {639, 960, "low"},  {640, 959, "low"},  {800, 480, "low"},  {960, 639, "low"},
    };
    for (const auto& c : cases) {
        MemoryStage sized(c.width, c.height, 1920, 1080);
        manager().setStage(&sized);
        EXPECT_EQ(StageManager::getScreenSize(), c.screen) << c.width << " x " << c.height;
        EXPECT_EQ(manager().width(), c.width);
        EXPECT_EQ(manager().height(), c.height);
        // The stage dies at the end of this pass, so the manager must let go of it first.
        manager().setStage(nullptr);
    }
}

TEST_F(StageManagerTest, ResizeReclassifiesTheScreen) {
    manager().setStage(&stage);
    EXPECT_EQ(StageManager::getScreenSize(), "high");
    stage.resize(320, 480);
    EXPECT_EQ(StageManager::getScreenSize(), "low");
    EXPECT_EQ(manager().viewport().width, 320);
    EXPECT_EQ(manager().viewport().height, 480);
}

TEST_F(StageManagerTest, SimulatorClassifiesTheFullScreenButResizesWithTheStageSize) {
    // Set before the stage is attached, so that attaching takes 1920 x 1080 instead of the
    // window's 800 x 480, which would be "low".
    Config::IsSimulator = true;
    MemoryStage window(800, 480, 1920, 1080);
    manager().setStage(&window);
    EXPECT_EQ(StageManager::getScreenSize(), "high");
    EXPECT_EQ(manager().width(), 1920);
    EXPECT_EQ(manager().height(), 1080);
    EXPECT_EQ(manager().viewport().width, 1920);

    manager().addResizeFunction(recorder());
    window.resize(400, 240);
    // The functions and the ratios get the window's new size, while the screen class still comes
    // from the full screen. No design size was set, so the ratios are 400 / 1 and 240 / 1.
    EXPECT_EQ(calls, (std::vector<std::pair<double, double>>{{400, 240}}));
    EXPECT_EQ(manager().currentWidthRatio(), 400);
    EXPECT_EQ(manager().currentHeightRatio(), 240);
    EXPECT_EQ(StageManager::getScreenSize(), "high");
    manager().setStage(nullptr);
}

// Attaching a stage leaves the ratios at 1; the first resize computes them against a design size
// of 1 x 1, giving 640 and 960. Setting a design size recomputes them at once, with no further
// resize: 640 / 320 and 960 / 480 are both 2.
TEST_F(StageManagerTest, RatiosFollowTheDesignSizeFromTheFirstResize) {
    manager().setStage(&stage);
    EXPECT_EQ(manager().currentWidthRatio(), 1);
    EXPECT_EQ(manager().currentHeightRatio(), 1);
    manager().forceResize();
    EXPECT_EQ(manager().currentWidthRatio(), 640);
    EXPECT_EQ(manager().currentHeightRatio(), 960);
    manager().setDefaultDimensions(320, 480);
    EXPECT_EQ(manager().currentWidthRatio(), 2);
    EXPECT_EQ(manager().currentHeightRatio(), 2);
}

TEST_F(StageManagerTest, ResizeFunctionAddedTwiceIsCalledTwiceUntilRemovedOnce) {
    manager().setStage(&stage);
    // One Callback is kept for adding and removing, so that removal can recognise it. Duplicates
    // are stored as separate entries, and each removal takes out one.
    Callback fn = recorder();
    manager().addResizeFunction(fn);
    manager().addResizeFunction(fn);
    manager().forceResize();
    EXPECT_EQ(calls.size(), 2u);

    manager().removeResizeFunction(fn);
    calls.clear();
    manager().forceResize();
    EXPECT_EQ(calls.size(), 1u);

    manager().removeResizeFunction(fn);
    manager().removeResizeFunction(fn);  // nothing left to remove
    calls.clear();
    manager().forceResize();
    EXPECT_TRUE(calls.empty());
}

TEST_F(StageManagerTest, ResizeFunctionsRunInTheOrderAdded) {
    manager().setStage(&stage);
    std::string order;
    manager().addResizeFunction([&] { order += 'a'; });
    // A function may take fewer arguments than the two on offer. The '?' would reveal a wrong
    // width, not just a wrong order.
    manager().addResizeFunction([&](double w) { order += w == 640 ? 'b' : '?'; });
    manager().addResizeFunction([&] { order += 'c'; });
    manager().forceResize();
    EXPECT_EQ(order, "abc");
}

TEST_F(StageManagerTest, NewStageTakesOverTheResizeEvent) {
    MemoryStage other(1024, 768, 1920, 1080);
    manager().setStage(&stage);
    manager().addResizeFunction(recorder());
    manager().setStage(&other);
    EXPECT_EQ(manager().stage(), &other);
    EXPECT_EQ(StageManager::getScreenSize(), "high");

    // 100 x 100 would give "low" and a recorded call if the old stage were still connected.
    stage.resize(100, 100);
    EXPECT_TRUE(calls.empty()) << "the old stage is unhooked";
    EXPECT_EQ(StageManager::getScreenSize(), "high");
    other.resize(1136, 640);
    // The functions belong to the manager, not to a stage, so one added before the switch hears
    // the new stage without being added again.
    EXPECT_EQ(calls, (std::vector<std::pair<double, double>>{{1136, 640}}));
    manager().setStage(nullptr);
}

TEST_F(StageManagerTest, ScreenSizeBeforeAStageAsserts) {
    std::vector<std::pair<std::string, bool>> logged;
    ErrorManager::Get().addLogErrorCallback(
        [&](std::string text, bool handled) { logged.emplace_back(text, handled); });
    // Outside developer mode the assertion is logged and an empty text returned; in developer mode
    // the same call throws.
    EXPECT_EQ(StageManager::getScreenSize(), "");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first,
              "Assert Failed: StageManager: Screen size has not been set yet!\n<END STACK>\n");
    EXPECT_TRUE(logged[0].second);

    ErrorManager::Get().setDevMode(true);
    EXPECT_THROW(StageManager::getScreenSize(), GameError);
}

}  // namespace
