/*
 * Pushes made-up SDL events into the queue and checks which signals the host's application and
 * stage raise for them. The fixture owns a headless host and records life-cycle names and pointer
 * events in two lists. A test pushes its events first, then runs one loop turn, which drains the
 * queue in order, and only then compares the lists. Settings that act at once, such as keep-awake,
 * are checked without a turn.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/DesktopHost.h"

using namespace tulvane::platform;

namespace {

// A headless host whose SDL queue the test fills; one loop turn delivers it.
class DesktopHostEvents : public ::testing::Test {
protected:
    // The order matters: listeners are connected first, one turn then flushes events that SDL
    // queued during start-up, and the lists are emptied last. Without that turn, a stray focus
    // event could show up in the first comparison of a test.
    DesktopHostEvents() : host(Options()) {
        auto& app = host.application();
        app.activated.connect([this] { seen.push_back("activated"); });
        app.deactivated.connect([this] { seen.push_back("deactivated"); });
        app.suspended.connect([this] { seen.push_back("suspended"); });
        host.stage().pointer.connect([this](const PointerEvent& p) { pointers.push_back(p); });
        host.loop().turn();  // whatever SDL queued on its own
        seen.clear();
        pointers.clear();
    }

    // Static because the constructor calls it to build the host, before the fixture's members
    // exist.
    static HostOptions Options() {
        HostOptions options;
        options.headless = true;
        options.paced = false;
        return options;
    }

    // For a size event data1 and data2 carry the new width and height; the other window events
    // here leave them at 0. SDL_PushEvent returns 1 when the event is queued, 0 when it is
    // filtered out and a negative number on failure, so comparing with 1 catches both ways of
    // losing it.
    static void PushWindow(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The caller passes the down or up type; the same fields serve for both.
    static void PushButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The key is the left Shift in each case, and mod is the modifier state the event reports. A
    // release therefore passes KMOD_NONE, since Shift is no longer held after it.
    static void PushKey(Uint32 type, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_LSHIFT;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Sends the press alone, without a release, because the tests expect one editing event for
    // each press.
    static void PushEditKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds its text in a small fixed array, so a longer string would be cut to fit,
        // still with its end mark.
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        // SDL drops text events while its text input is off, so a refused push is
        // what a stopped input does; the test looks at what arrives.
        SDL_PushEvent(&e);
    }
    static void PushType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    DesktopHost host;
    std::vector<std::string> seen;
    std::vector<PointerEvent> pointers;
};

}  // namespace

TEST_F(DesktopHostEvents, FocusAndMinimiseReachTheApplicationsLifeCycle) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushType(SDL_APP_WILLENTERBACKGROUND);
    host.loop().turn();
    // Suspended is expected twice, once for the minimised window and once for the system's notice
    // that the program goes to the background.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"activated", "deactivated", "suspended", "suspended"}));
}

TEST_F(DesktopHostEvents, TheLeftButtonIsTouchZero) {
    PushMotion(1, 2);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    PushMotion(11, 22);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 23);  // not a touch
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 23);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 13, 24);
    PushMotion(14, 25);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 15, 26);  // no press to end
    host.loop().turn();

    using Phase = PointerEvent::Phase;
    struct Expected {
        Phase phase;
        double x, y;
    };
    // Eight events go in and five come out. The right button's press and release leave the left
    // drag untouched, and the second left release is dropped because no press is open. Motion is
    // Moved between press and release and Hover outside them, so the motion to 14,25 is a Hover
    // again.
    const Expected expected[] = {{Phase::Hover, 1, 2},
                                 {Phase::Began, 10, 20},
                                 {Phase::Moved, 11, 22},
                                 {Phase::Ended, 13, 24},
                                 {Phase::Hover, 14, 25}};
    // This must stop the test on a mismatch, since the loop indexes both arrays by the same
    // number.
    ASSERT_EQ(pointers.size(), std::size(expected));
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        EXPECT_EQ(pointers[i].id, 0) << i;
        EXPECT_EQ(pointers[i].phase, expected[i].phase) << i;
        EXPECT_EQ(pointers[i].x, expected[i].x) << i;
        EXPECT_EQ(pointers[i].y, expected[i].y) << i;
    }
}

// Several events come in one turn: a click carries Shift as it was at the click.
TEST_F(DesktopHostEvents, AClickCarriesShiftAsItWasAtTheClick) {
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    PushKey(SDL_KEYDOWN, KMOD_LSHIFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 2);
    PushKey(SDL_KEYUP, KMOD_NONE);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 2);
    host.loop().turn();
    // The key events give no pointer event of their own, so the four entries are press, release,
    // press, release. Shift goes down after the first and up before the last, which gives false,
    // true, true, false. Reading the keyboard once for the whole turn would give all four the same
    // value.
    ASSERT_EQ(pointers.size(), 4u);
    EXPECT_FALSE(pointers[0].shift);
    EXPECT_TRUE(pointers[1].shift);
    EXPECT_TRUE(pointers[2].shift);
    EXPECT_FALSE(pointers[3].shift);
}

// The two switches are opposites: keeping awake turns the screen saver off. The setter takes
// effect directly, with no loop turn in between.
TEST_F(DesktopHostEvents, KeepAwakeIsTheScreenSaverSwitch) {
    EXPECT_FALSE(host.application().keepAwake());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the screen saver follows keep-awake from the start";
    host.application().setKeepAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    host.application().setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(DesktopHostEvents, TheStageFollowsAResize) {
    int resized = 0;
    host.stage().resized.connect([&] { ++resized; });
    PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 480, 800);
    host.loop().turn();
    // One size event must raise the signal once, not once for each dimension.
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(host.stage().width(), 480);
    EXPECT_EQ(host.stage().height(), 800);
}

TEST_F(DesktopHostEvents, AThrowingListenerCostsOnlyItsOwnEvent) {
    // Connected after the fixture's own listener, which has therefore noted "activated" before
    // this one throws. The exception must not leave the turn, or the focus loss and the motion
    // queued behind it would not be delivered.
    host.application().activated.connect([] { throw std::runtime_error("listener failed"); });
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushMotion(5, 6);
    host.loop().turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"activated", "deactivated"}));
    EXPECT_EQ(pointers.size(), 1u);
}

// Text and editing keys reach the stage, in order, only while it takes text input.
TEST_F(DesktopHostEvents, TextComesFromSdlTextEventsOnlyWhileTextInputIsOn) {
    using Kind = TextInputEvent::Kind;
    std::vector<TextInputEvent> typed;
    host.stage().textInput.connect([&](const TextInputEvent& e) { typed.push_back(e); });

    // Text input has not been switched on yet, so neither the text nor the editing key may arrive.
    PushText("x");
    PushEditKey(SDLK_BACKSPACE);
    host.loop().turn();
    EXPECT_TRUE(typed.empty());

    host.stage().setTextInputActive(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    PushText("h\xC3\xA9");  // "he" with an acute accent, as one composed text
    PushEditKey(SDLK_LEFT);
    PushEditKey(SDLK_BACKSPACE);
    PushEditKey(SDLK_a);  // a letter key: its text comes as a text event, not as a key
    PushEditKey(SDLK_DELETE);
    PushEditKey(SDLK_HOME);
    PushEditKey(SDLK_END);
    PushEditKey(SDLK_RIGHT);
    PushEditKey(SDLK_RETURN);
    host.loop().turn();
    // Nine events were pushed and eight are expected, because the letter key gives none. The text
    // event comes first and the keys follow in the order they were pushed.
    const std::vector<Kind> kinds = {Kind::Text, Kind::Left, Kind::Backspace, Kind::Delete,
                                     Kind::Home, Kind::End,  Kind::Right,     Kind::Enter};
    ASSERT_EQ(typed.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(typed[i].kind, kinds[i]) << i;
    EXPECT_EQ(typed[0].text, "h\xC3\xA9");

    host.stage().setTextInputActive(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Emptied so that the last check sees just what arrives after the input is switched off.
    typed.clear();
    PushText("y");
    PushEditKey(SDLK_RETURN);
    host.loop().turn();
    EXPECT_TRUE(typed.empty());
}
