// The stage of a window on SDL's dummy video driver, which opens windows without a
// display and reports a landscape desktop.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/SdlStage.h"

using namespace tulvane::platform;

namespace {

// Gives each test a 640 by 960 window and the size of the desktop it stands on.
class SdlStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the video subsystem starts, because SDL picks its driver then.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("stage", 0, 0, 640, 960, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_GetDesktopDisplayMode(0, &desktop);
    }
    void TearDown() override {
        // The clean-up also runs when the set-up has failed, and then there may be no window.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;
    SDL_DisplayMode desktop{};
};

TEST_F(SdlStageTest, TheFullScreenIsTheDesktopsOrThatOfTheDeviceTheWindowStandsFor) {
    SdlStage stage(window);
    EXPECT_EQ(stage.width(), 640);
    EXPECT_EQ(stage.height(), 960);
    EXPECT_EQ(stage.fullScreenWidth(), desktop.w);
    EXPECT_EQ(stage.fullScreenHeight(), desktop.h);

    // From here on the given size replaces the desktop's as the full screen.
    stage.setDeviceScreen(640, 960);
    EXPECT_EQ(stage.fullScreenWidth(), 640);
    EXPECT_EQ(stage.fullScreenHeight(), 960);
}

}  // namespace
