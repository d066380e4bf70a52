/*
 * Builds the process-wide UI managers on a fake platform and display for one test. Process state
 * is reset first, then the managers are registered, and one frame gives the display a root to hang
 * the layer container on. Tests drive it by feeding touches to the display and read back two
 * records: errors caught by the log callback and lines kept by the platform's diagnostics. At the
 * end the root is disposed before the process state is reset.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/StageManager.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/controls/TapButton.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "support/ProcessState.h"
#include "ui/GameUiManagerMobile.h"

// The game's UI manager on a display of `width` x `height` without a surface (the
// current one: no GPU manager is made, so layers stand at scale 1), its five layers in a
// container on the display's root, and the diagnostics' lines to read.
class UiTest : public ::testing::Test {
protected:
    using Phase = tulvane::platform::gpu::GpuTouch::Phase;

    explicit UiTest(int width = 640, int height = 960)
        : display(nullptr, platform.stage,
                  tulvane::platform::gpu::GpuRect{0, 0, static_cast<double>(width),
                                                  static_cast<double>(height)},
                  nullptr, platform.loop) {
        tulvane::ErrorManager::Get().setDevMode(false);
        // The callback reaches this fixture through a bare pointer, so it must not be called once
        // the fixture is gone.
        tulvane::ErrorManager::Get().addLogErrorCallback(
            tulvane::Callback([this](std::string text) { logged.push_back(text); }));
        tulvane::Singleton::Init<tulvane::GameUiManagerMobile>();
        tulvane::Singleton::Init<tulvane::StageManager>();
        tulvane::StageManager::Get().setStage(&platform.stage);
        platform.frame();  // the display's root arrives
        container = std::make_shared<tulvane::platform::gpu::GpuGroup>();
        display.root()->addChild(container);
        ui().init();
        ui().setup(container);
    }
    ~UiTest() override {
        if (display.root()) display.root()->dispose();
        tulvane::testing::ResetProcessState();
    }

    static tulvane::GameUiManager& ui() { return tulvane::GameUiManager::Get(); }
    bool wasLogged(const std::string& text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts matching lines, not matches: a line that holds the text twice adds one.
    int traced(const std::string& text) const {
        int n = 0;
        for (const auto& line : platform.diagnostics.lines)
            n += line.find(text) != std::string::npos;
        return n;
    }
    void tap(double x, double y) {
        // Both phases use touch id 0 and the same point with no frame between them, so nothing
        // animates during the tap.
        display.touchInput().feed(0, Phase::Began, {x, y});
        display.touchInput().feed(0, Phase::Ended, {x, y});
    }

private:
    // Members are built in declaration order, so placing this above platform and display resets
    // the process state before either exists.
    struct Reset {
        Reset() { tulvane::testing::ResetProcessState(); }
    } reset_;

protected:
    tulvane::platform::FakePlatform platform;
    tulvane::platform::gpu::GpuDisplay display;
    std::shared_ptr<tulvane::platform::gpu::GpuGroup> container;
    std::vector<std::string> logged;
};
