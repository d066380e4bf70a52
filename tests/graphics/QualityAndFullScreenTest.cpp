/*
 * Tests two shared managers against a fake stage: one holds a quality level chosen from a list,
 * the other switches full screen. The fixtures register a change callback that records into a
 * vector, so a test can tell a call that reported something from one that did not. Quality moves
 * by naming a level or by toggling to the next in the list. Full screen moves by direct calls, or
 * by a press on a hooked display object followed by a release on the stage. Tests that switch full
 * screen set the mobile flag first, because the outcome depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/graphics/FullScreen.h"
#include "framework/graphics/QualityManager.h"
#include "graphics/GraphicsFixture.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using platform::PointerEvent;

namespace {

// The callback is in place before a test body runs, so changes holds the reported levels in order
// from the start.
class QualityManagerTest : public GraphicsTest {
protected:
    QualityManagerTest() {
        QualityManager::Get().addChangeCallback(
            Callback([this](std::string level) { changes.push_back(level); }));
    }
    std::vector<std::string> changes;
};

TEST_F(QualityManagerTest, StartsAtBestAndTogglesThroughTheSupportedLevels) {
    auto& quality = QualityManager::Get();
    quality.init(platform.stage);
    EXPECT_EQ(quality.quality(), "best");
    QualityManager::Toggle();
    EXPECT_EQ(quality.quality(), "low");
    QualityManager::Toggle();
    EXPECT_EQ(quality.quality(), "best");
    // Only the two toggles are recorded, so init called nothing back.
    EXPECT_EQ(changes, (std::vector<std::string>{"low", "best"}));
    quality.setQuality("best");
    EXPECT_EQ(changes.size(), 2u) << "the current level again calls nothing";
}

TEST_F(QualityManagerTest, AnUnsupportedLevelIsWarnedAboutAndStillTaken) {
    auto& quality = QualityManager::Get();
    // No init precedes this, so the level is checked against the list the manager has by default,
    // whose first entry is best.
    quality.setQuality("high");
    EXPECT_TRUE(platform.diagnostics.contains("Invalid quality setting used high"));
    EXPECT_EQ(quality.quality(), "high");
    EXPECT_EQ(changes, std::vector<std::string>{"high"});
    quality.toggle();
    EXPECT_EQ(quality.quality(), "best") << "from outside the list to its first";
}

TEST_F(QualityManagerTest, InitTakesTheGivenListAndKeepsTheLevel) {
    auto& quality = QualityManager::Get();
    // The new list does not contain best, yet init leaves it as the current level and does not
    // switch to an entry of the list.
    quality.init(platform.stage, std::vector<std::string>{"low", "medium", "high"});
    EXPECT_EQ(quality.quality(), "best");
    quality.setQuality("medium");
    EXPECT_FALSE(platform.diagnostics.contains("Invalid quality"));
    // The first toggle goes from medium to high, the last entry, and the second wraps round to
    // low.
    quality.toggle();
    quality.toggle();
    EXPECT_EQ(quality.quality(), "low") << "from the last back to the first";
}

TEST_F(QualityManagerTest, AtLeastByTheLevelTable) {
    struct Case {
        const char* current;
        bool low, medium, high, best;
    };
    // A level passes for itself and for those below it: medium is at least low and medium, but not
    // high. Names outside the four ranked levels, such as auto, pass for all of them.
    const Case cases[] = {
        {"low", true, false, false, false}, {"medium", true, true, false, false},
        {"high", true, true, true, false},  {"best", true, true, true, true},
        {"auto", true, true, true, true},   {"anything", true, true, true, true},
    };
    auto& quality = QualityManager::Get();
    // Listing all six names keeps the setQuality calls below from counting as unsupported.
    quality.init(platform.stage,
                 std::vector<std::string>{"low", "medium", "high", "best", "auto", "anything"});
    for (const auto& c : cases) {
        quality.setQuality(c.current);
        EXPECT_EQ(quality.isAtLeast("low"), c.low) << c.current;
        EXPECT_EQ(quality.isAtLeast("medium"), c.medium) << c.current;
        EXPECT_EQ(quality.isAtLeast("high"), c.high) << c.current;
        EXPECT_EQ(quality.isAtLeast("best"), c.best) << c.current;
    }
}

// The callback is registered together with a context value, which comes back as its argument. An
// empty string in contexts would mean that it arrived without one.
class FullScreenTest : public GraphicsTest {
protected:
    FullScreenTest() {
        FullScreen::Get().init(platform.stage);
        FullScreen::Get().addChangeCallback(
            Callback([this](Value context) {
                contexts.push_back(context.isNone() ? "" : context.asText());
            }),
            Value("mine"));
    }
    std::vector<std::string> contexts;
};

TEST_F(FullScreenTest, InitSetsTheScaleMode) {
    EXPECT_EQ(platform.stage.scaleMode(), "showAll");
    // The fixture has already called init without the flag, which gave showAll. A second init with
    // true replaces that mode.
    FullScreen::Get().init(platform.stage, true);
    EXPECT_EQ(platform.stage.scaleMode(), "noScale");
    EXPECT_EQ(FullScreen::Get().width(), 640);
    EXPECT_EQ(FullScreen::Get().height(), 960);
}

TEST_F(FullScreenTest, OffTheDeviceTheStateChangesAndOnlyChangesCallBack) {
    Config::IsMobile = false;
    FullScreen::Toggle();
    EXPECT_TRUE(platform.stage.isFullScreen());
    EXPECT_TRUE(FullScreen::Get().enabled());
    FullScreen::Get().enable(true);
    EXPECT_EQ(contexts, std::vector<std::string>{"mine"}) << "already in full screen";
    FullScreen::Get().disable();
    EXPECT_FALSE(platform.stage.isFullScreen());
    // One entry comes from Toggle and one from disable; the enable in between added none.
    EXPECT_EQ(contexts.size(), 2u);
}

TEST_F(FullScreenTest, OnTheDeviceTheStateStaysButTheRequestCallsBack) {
    Config::IsMobile = true;
    FullScreen::Toggle();
    EXPECT_FALSE(platform.stage.isFullScreen());
    // On mobile the callback answers the request, so a listener must not take it as proof that the
    // stage has changed.
    EXPECT_EQ(contexts, std::vector<std::string>{"mine"});
}

TEST_F(FullScreenTest, AButtonTogglesAtTheNextReleaseAnywhere) {
    Config::IsMobile = false;
    platform::gpu::GpuDisplay display(nullptr, platform.stage, {0, 0, 640, 960}, nullptr,
                                      platform.loop);
    platform.frame();
    // The quad covers 100 by 100 from the origin of the root, so 50, 50 hits it and 300, 300
    // misses it.
    auto button = std::make_shared<platform::gpu::GpuQuad>(100, 100);
    display.root()->addChild(button);
    FullScreen::Get().setupGpuDisplayObject(button);
    FullScreen::Get().setupGpuDisplayObject(button);  // hooked twice, toggles once

    auto press = [&](double x, double y, PointerEvent::Phase phase) {
        // Events go out on the stage's pointer signal and not straight to the button, so whether
        // the button is hit depends on the position.
        platform.stage.pointer.emit(PointerEvent{0, phase, x, y});
    };
    press(300, 300, PointerEvent::Phase::Began);  // not on the button
    press(300, 300, PointerEvent::Phase::Ended);
    EXPECT_FALSE(FullScreen::Get().enabled());

    press(50, 50, PointerEvent::Phase::Began);
    EXPECT_FALSE(FullScreen::Get().enabled()) << "not before the release";
    // The press on the button arms the toggle; the release that carries it out may be anywhere,
    // here far off the button.
    press(500, 900, PointerEvent::Phase::Ended);
    EXPECT_TRUE(FullScreen::Get().enabled());
    press(500, 900, PointerEvent::Phase::Began);
    press(500, 900, PointerEvent::Phase::Ended);
    EXPECT_TRUE(FullScreen::Get().enabled()) << "the release listening was once";

    // A single cleanup undoes both setups: the press and release on the button no longer toggle,
    // and contexts keeps the one entry from before.
    FullScreen::Get().cleanupGpuDisplayObject(button.get());
    press(50, 50, PointerEvent::Phase::Began);
    press(50, 50, PointerEvent::Phase::Ended);
    EXPECT_TRUE(FullScreen::Get().enabled());
    EXPECT_EQ(contexts.size(), 1u);
}

}  // namespace
