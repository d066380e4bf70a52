/*
 * Checks how a failed assertion travels from Debug through ErrorManager to its callbacks, and
 * which printed lines reach the platform. The fixture puts a fixed stack into the fake platform
 * and turns both kinds of callback into text in one events list, so their order and the error
 * state at that moment can be compared together. Severity decides whether a failure is ignored,
 * printed or handled, while channels decide whether a plain message is printed. The last test
 * draws the on-screen debug text and reads back its pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Instance.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "platform/display/DisplayStage.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;
using platform::display::DisplayStage;

namespace {

constexpr const char* kStack = "\n\tat Seating::place\n\tat Planner::run";

// Builds the full text expected for a failed assertion. The stack is part of it, so a test
// comparing against this needs the fake platform to hold kStack.
std::string ReportOf(const std::string& message) {
    return "Assert Failed: " + message + kStack + "\n<END STACK>\n";
}

// A class whose instances are a trace channel of their own.
class Seating : public Instance {};

class DebugTest : public ::testing::Test {
protected:
    // The shared state is reset before the callbacks are added, so that a test starts with just
    // these two. Developer mode is turned off because a handled assertion would otherwise throw
    // out of the tests that expect it to return.
    void SetUp() override {
        ResetAll();
        platform.diagnostics.stack = kStack;
        auto& errors = ErrorManager::Get();
        errors.setDevMode(false);
        // The suffix records whether the error state was already set when the callback ran. That
        // is how a test can tell that logging comes before the state changes and handling comes
        // after.
        errors.addLogErrorCallback([this](std::string text, bool handled) {
            events.push_back(std::string(handled ? "log handled: " : "log: ") + text +
                             (ErrorManager::Get().errorOccured() ? " [state set]" : ""));
        });
        errors.addHandleErrorCallback([this](std::string text) {
            events.push_back("handle: " + text +
                             (ErrorManager::Get().errorOccured() ? " [state set]" : ""));
        });
    }
    // The callbacks hold a pointer to this fixture, so the shared state is reset before the
    // fixture is destroyed.
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
    }

    platform::FakePlatform platform;
    std::vector<std::string> events;
};

TEST_F(DebugTest, FailedAssertionBySeverity) {
    struct Case {
        std::string name;
        std::function<void()> fail;
        bool printed;
        std::optional<bool> loggedAsHandled;  // none: not logged
        bool breaks;
    };
    // The cases sit on both sides of each limit. Below 50 nothing happens; from 50 to 74 the
    // report is printed, logged as not handled and the debugger break is requested; from 75 up it
    // is logged as handled and then handled, with no print and no break. A call without a severity
    // behaves like 75.
    const std::vector<Case> cases = {
        {"25", [] { Debug::Assert(false, "m", 25); }, false, std::nullopt, false},
        {"49", [] { Debug::Assert(false, "m", 49); }, false, std::nullopt, false},
        {"50", [] { Debug::Assert(false, "m", 50); }, true, false, true},
        {"Warning", [] { Debug::Warning("m"); }, true, false, true},
        {"74", [] { Debug::Assert(false, "m", 74); }, true, false, true},
        {"75", [] { Debug::Assert(false, "m"); }, false, true, false},
        {"Error", [] { Debug::Error("m"); }, false, true, false},
        {"100", [] { Debug::Assert(false, "m", Debug::THRESHOLD_SILENT); }, false, true, false},
        {"holding at 100", [] { Debug::Assert(true, "m", 100); }, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // The error state stays set once an error has been handled, so without this a case after a
        // handled one would see the wrong suffix and the wrong final state.
        ErrorManager::Get().setErrorOccured(false);
        events.clear();
        platform.diagnostics.clear();
        platform.diagnostics.breaks = 0;

        c.fail();

        std::vector<std::string> expected;
        // An empty optional equals neither false nor true, so the cases that are not logged skip
        // both branches and expect no events.
        if (c.loggedAsHandled == false) expected = {"log: " + ReportOf("m")};
        if (c.loggedAsHandled == true) {
            // Logged while the state is still clear, then handled with the state set.
            expected = {"log handled: " + ReportOf("m"),
                        "handle: " + ReportOf("m") + " [state set]"};
        }
        EXPECT_EQ(events, expected) << c.name;
        EXPECT_EQ(ErrorManager::Get().errorOccured(), c.loggedAsHandled == true) << c.name;
        EXPECT_EQ(platform.diagnostics.lines,
                  c.printed ? std::vector<std::string>{ReportOf("m")} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(platform.diagnostics.breaks, c.breaks ? 1 : 0) << c.name;
    }
}

// The exception carries the whole report, stack included, and is thrown only after the log and
// handle callbacks have run. Failures below 75 do not throw even in this mode, as the warning and
// the severity of 25 show.
TEST_F(DebugTest, DeveloperModeThrowsHandledAssertionsAfterTheirCallbacks) {
    ErrorManager::Get().setDevMode(true);
    for (int severity : {75, 100}) {
        events.clear();
        try {
            Debug::Assert(false, "seat taken", severity);
            ADD_FAILURE() << "severity " << severity << " did not throw";
        } catch (const GameError& e) {
            EXPECT_EQ(std::string(e.what()), ReportOf("seat taken"));
            EXPECT_EQ(events.size(), 2u) << "both callbacks ran before the throw";
        }
    }
    EXPECT_NO_THROW(Debug::Warning("seat taken"));
    EXPECT_NO_THROW(Debug::Assert(false, "seat taken", 25));
}

TEST_F(DebugTest, PrintRules) {
    Seating seating;
    struct Case {
        std::string name;
        std::function<void(Debug&)> print;
        std::vector<std::string> lines;
    };
    // The first argument may be a flag, a severity, a channel name or an object, whose class name
    // becomes the channel. A lone string is taken as the message and goes to the global channel,
    // which is why DataManager is printed there although its own channel is off.
    const std::vector<Case> cases = {
        {"always", [](Debug& d) { d.print(true, "hi"); }, {"hi"}},
        {"severity at the ignore level", [](Debug& d) { d.print(50, "hi"); }, {"hi"}},
        {"severity below it", [](Debug& d) { d.print(49, "hi"); }, {}},
        {"global", [](Debug& d) { d.print("global", "hi"); }, {"[global] hi"}},
        {"named channel, off", [](Debug& d) { d.print("DataManager", "hi"); }, {}},
        {"named channel without message",
         [](Debug& d) { d.print("DataManager"); },
         {"[global] DataManager"}},
        {"object channel, off", [&](Debug& d) { d.print(&seating, "hi"); }, {}},
        {"named channel switched on",
         [](Debug& d) {
             d.setEnabled("DataManager");
             d.print("DataManager", "hi");
         },
         {"[DataManager] hi"}},
        {"object channel switched on",
         [&](Debug& d) {
             d.setEnabled(&seating);
             d.print(&seating, "hi");
         },
         {"[Seating] hi"}},
        {"global switched off",
         [](Debug& d) {
             d.setEnabled("global", false);
             d.print("global", "hi");
             // With no message given, this text would go out on the global channel, so switching
             // that channel off silences it too.
             d.print("DataManager");
         },
         {}},
    };
    for (const auto& c : cases) {
        Singleton::ResetForTests();  // a fresh Debug with its default switches
        platform.diagnostics.clear();
        c.print(Debug::Get());
        EXPECT_EQ(platform.diagnostics.lines, c.lines) << c.name;
    }
}

TEST_F(DebugTest, PrefixAndMessageOfAChannel) {
    Seating seating;
    Debug& d = Debug::Get();
    EXPECT_EQ(d.getPrefix("SoundManagerMusic", "hi"), "SoundManagerMusic");
    EXPECT_EQ(d.getPrefix("SoundManagerMusic"), "global");
    EXPECT_EQ(d.getPrefix(&seating), "Seating");
    EXPECT_EQ(d.getMessage("SoundManagerMusic"), "SoundManagerMusic");
    EXPECT_EQ(d.getMessage("SoundManagerMusic", "hi"), "hi");
    EXPECT_EQ(d.getMessage(&seating), "");
}

TEST_F(DebugTest, OnlyTheGlobalChannelIsOnByDefault) {
    Seating seating;
    Debug& d = Debug::Get();
    EXPECT_TRUE(d.getEnabled("global"));
    EXPECT_FALSE(d.getEnabled("DataManager"));
    EXPECT_FALSE(d.getEnabled("DataObject.Countdown"));
    EXPECT_FALSE(d.getEnabled(&seating));
    EXPECT_TRUE(d.getEnabled(true));
    EXPECT_TRUE(d.getEnabled(Debug::LEVEL_WARNING));
    EXPECT_FALSE(d.getEnabled(Debug::LEVEL_MESSAGE));
}

TEST_F(DebugTest, SetEnabledOnASeverityAsserts) {
    Debug& d = Debug::Get();
    // Developer mode is off, so the failed assertion returns here and the test can go on to see
    // that the severity level was left disabled.
    d.setEnabled(Debug::LEVEL_MESSAGE);
    const std::string report = ReportOf(
        "Debug: Attempting to call setEnabled for a severity level, only Strings or classes are "
        "allowed");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "log handled: " + report);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_FALSE(d.getEnabled(Debug::LEVEL_MESSAGE));
}

TEST_F(DebugTest, DTracePrintsOnlyInDeveloperModeOrALocalRun) {
    struct Case {
        bool devMode, local, printed;
    };
    for (const auto& c : {Case{false, false, false}, Case{true, false, true},
                          Case{false, true, true}, Case{true, true, true}}) {
        Debug::SetDevMode(c.devMode);
        Config::IsLocal = c.local;
        platform.diagnostics.clear();
        // Running in developer mode or locally is needed but not enough: the usual channel rules
        // still apply, so the two calls after this one stay quiet in all four cases.
        Debug::DTrace("global", "hi");
        Debug::DTrace(Debug::LEVEL_MESSAGE, "quiet");
        Debug::DTrace("DataManager", "quiet");
        EXPECT_EQ(platform.diagnostics.lines,
                  c.printed ? std::vector<std::string>{"[global] hi"} : std::vector<std::string>{})
            << "dev " << c.devMode << " local " << c.local;
    }
}

TEST_F(DebugTest, DebugTextShowsOnlyOnceSetUp) {
    Debug& d = Debug::Get();
    // Before setup there is no field to write to, and the text is not printed either; after setup
    // the same call does both.
    d.setDebugText("hidden");
    EXPECT_EQ(d.debugTextField(), nullptr);
    EXPECT_TRUE(platform.diagnostics.lines.empty());

    // On the stage of the runtime's own display list, which lies above the GPU stage.
    DisplayStage& stage = DisplayStage::Get();
    d.setupDebugText(stage);
    d.setDebugText("seen", 0xFF0000);
    EXPECT_EQ(platform.diagnostics.lines, (std::vector<std::string>{"seen"}));
    ASSERT_NE(d.debugTextField(), nullptr);
    EXPECT_EQ(d.debugTextField()->text(), "seen");
    EXPECT_FALSE(d.debugTextField()->mouseEnabled());
    EXPECT_TRUE(d.debugTextField()->selectable());
    EXPECT_DOUBLE_EQ(d.debugTextField()->width(), 750);
    EXPECT_EQ(d.debugBox()->parent(), &stage);

    const auto& picture = stage.picture();
    // The box: black at half opacity, 100 high from the corner (and wider than the
    // stage of 640).
    EXPECT_EQ(d.debugBox()->width(), 760);
    // The top byte of the pixel is its opacity, and 0x80 is 128 of 255, about half. The point is
    // near the right edge of the stage and just above the bottom of the box, while the one at y =
    // 101 lies below it and must be empty.
    EXPECT_EQ(picture->getPixel32(635, 95) >> 24, 0x80u);
    EXPECT_EQ(picture->getPixel32(635, 95) & 0xFFFFFF, 0u);
    EXPECT_EQ(picture->getPixel32(50, 101), 0u);
    // The text: red pixels in the box's top-left corner.
    int red = 0;
    // Glyph edges blend with the box, so only strongly red pixels with little green are counted,
    // and a minimum count is checked instead of an exact shape.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (const std::uint32_t p = picture->getPixel32(x, y);
                ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40)
                ++red;
    EXPECT_GT(red, 10);
}

}  // namespace
