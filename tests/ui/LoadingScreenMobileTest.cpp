/*
 * Tests how the loading screen rounds its progress and when it redraws. Screen records each
 * requested drawing as text, the UI manager shows and hides it, and the tests advance the game
 * loop by hand, one update per frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/GameLoop.h"
#include "framework/widget_mobile/LoadingScreenMobile.h"
#include "ui/UiWorld.h"

using tulvane::LoadingScreenMobile;

namespace {

class Screen : public LoadingScreenMobile {
public:
    Screen() : LoadingScreenMobile(std::make_shared<tulvane::platform::gpu::GpuGroup>()) {
        button = std::make_shared<tulvane::platform::controls::TapButton>();
        // Registered before the first show, because showing is what hooks a component's buttons.
        registerButton(button, tulvane::Callback([this] { ++presses; }));
    }
    void updateDisplay(int percentage, const std::string& status) override {
        // Joins both values without a gap: 50 with the status "x" is kept as "50x".
        drawn.push_back(std::to_string(percentage) + status);
    }
    std::vector<std::string> drawn;
    std::shared_ptr<tulvane::platform::controls::TapButton> button;
    int presses = 0;
};

class LoadingScreenMobileTest : public UiTest {};

}  // namespace

TEST_F(LoadingScreenMobileTest, ProgressDrawsAsItsHundredfoldRoundedUp) {
    // 0.001 gives 0.1 and rounds up to 1, so any visible start counts; 0.995 gives 99.5 and
    // already draws as 100.
    const std::pair<double, int> cases[] = {{0, 0}, {0.001, 1}, {0.5, 50}, {0.995, 100}, {1, 100}};
    for (const auto& [progress, percent] : cases)
        EXPECT_EQ(LoadingScreenMobile::Percentage(progress), percent) << progress;
}

TEST_F(LoadingScreenMobileTest, ItRedrawsEveryFrameOnlyWhileShownAndItsButtonsReactThen) {
    auto& screen = ui().show<Screen>();
    tulvane::GameLoop::Get().update(0.02);
    EXPECT_TRUE(screen.drawn.empty());  // no controller: nothing drawn
    screen.setup(std::make_shared<tulvane::NewLoadController>());
    EXPECT_EQ(screen.drawn, std::vector<std::string>{"0"});  // at once
    tulvane::GameLoop::Get().update(0.02);
    // One drawing from setup() and one from this update; after the hide the count must stay at 2.
    EXPECT_EQ(screen.drawn.size(), 2u);
    screen.button->triggered.emit();
    EXPECT_EQ(screen.presses, 1);

    ui().hide<Screen>();
    tulvane::GameLoop::Get().update(0.02);
    EXPECT_EQ(screen.drawn.size(), 2u);
    screen.button->triggered.emit();
    EXPECT_EQ(screen.presses, 1);
}
