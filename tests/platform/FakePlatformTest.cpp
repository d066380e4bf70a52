/*
 * Checks the fake platform that other tests run on. A frame moves the run timer and the wall clock
 * by the same amount and runs one loop turn, while advance moves time alone. As long as the object
 * lives, Runtime's accessors return its members, so code that asks Runtime sees the same virtual
 * time.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"

using tulvane::platform::FakePlatform;
using tulvane::platform::Runtime;

namespace {

TEST(FakePlatform, FrameMovesTheVirtualClockAndRunsOneTurn) {
    FakePlatform platform;
    int frames = 0;
    platform.loop.frame.connect([&] { ++frames; });
    const auto start = platform.clock.runTimerMs();
    const double wallStart = platform.clock.wallTimeMs();

    platform.frame(40);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(platform.clock.runTimerMs() - start, 40);
    EXPECT_DOUBLE_EQ(platform.clock.wallTimeMs() - wallStart, 40.0);

    // Three turns of 10 ms each: the frame count goes from 1 to 4, the timer from 40 to 70.
    platform.frames(3, 10);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(platform.clock.runTimerMs() - start, 70);

    platform.advance(500);  // time only, no turn
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(platform.clock.runTimerMs() - start, 570);
    EXPECT_EQ(Runtime::clock().runTimerMs() - start, 570);
}

TEST(FakePlatform, InstallsItsServicesWhileItLives) {
    // Outlives the platform, so it is only compared as an address and must not be dereferenced.
    const void* fakeDiagnostics = nullptr;
    {
        FakePlatform platform;
        fakeDiagnostics = &platform.diagnostics;
        EXPECT_EQ(&Runtime::diagnostics(), &platform.diagnostics);
        EXPECT_EQ(&Runtime::stage(), &platform.stage);
        EXPECT_EQ(&Runtime::loop(), &platform.loop);
        EXPECT_EQ(&Runtime::random(), &platform.random);
    }
    EXPECT_NE(static_cast<const void*>(&Runtime::diagnostics()), fakeDiagnostics);
}

}  // namespace
