/*
 * Brings up SDL, a stage and the runtime's services, then turns the run loop until it is told to
 * stop. The stage is over a window when one could be opened and in memory otherwise, and the rest
 * of the code reaches it through stage(). pollEvents(), given to the loop as a hook, empties SDL's
 * queue, and onEvent() turns what it finds into signals on the stage and the application. A quit
 * event or an interrupt sets quit_, which run() reads before each turn, so a turn under way is
 * finished first.
 */
#include "platform/desktop/DesktopHost.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/desktop/SdlStage.h"
#include "platform/desktop/WindowGlSurface.h"
#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

namespace {
// A sixtieth of a second: 1,000,000 / 60 microseconds, rounded up.
constexpr auto kTurn = std::chrono::microseconds(16667);

// The handler may do little more than write a flag of this type; pollEvents() does the rest on the
// loop's own time.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}
}  // namespace

// A variable that is set but empty counts as no display.
bool DesktopHost::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

DesktopHost::DesktopHost(const HostOptions& options)
    : application_(options.profile), paced_(options.paced) {
    const bool headless = options.headless || !DisplayAvailable();
    if (headless) {
        // SDL reads the driver names during SDL_Init, so they are set before it. The 1 replaces a
        // driver already named in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // SIGINT and SIGTERM end the program as a closed window does. The host takes them
    // itself: SDL takes only a signal whose action is still the default, and a program
    // started in the background by a script inherits SIGINT ignored.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Cleared before the handlers go in, so that an interrupt left from an earlier host does not
    // end this one at once.
    interrupted = 0;
    struct sigaction onInterrupt {};
    onInterrupt.sa_handler = OnInterrupt;
    sigemptyset(&onInterrupt.sa_mask);
    // Lets system calls cut short by the signal resume where they can, instead of failing in code
    // that does not expect it.
    onInterrupt.sa_flags = SA_RESTART;
    sigaction(SIGINT, &onInterrupt, &previousInt_);
    sigaction(SIGTERM, &onInterrupt, &previousTerm_);
    // SDL holds the screen saver off by default; here it follows keep-awake, off at start.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A failure is traced and the constructor goes on; without a window, the memory stage below
    // takes over.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        diagnostics_.trace(std::string("SDL: ") + SDL_GetError());
    }
    if (!headless) {
        // Comes before the window is made, because SDL applies OpenGL attributes at creation.
        WindowGlSurface::RequestAttributes();
        window_ = SDL_CreateWindow(
            options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
            options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) diagnostics_.trace(std::string("SDL: no window: ") + SDL_GetError());
    }
    // Asks for the window itself and not for headless, so a window that could not be opened also
    // leads to the memory stage. One of the two stages exists from here on, which stage() relies
    // on.
    if (window_) {
        windowStage_ = std::make_unique<SdlStage>(window_);
        // The phone simulated is the window as it opens.
        if (options.profile == DeviceProfile::Simulator)
            windowStage_->setDeviceScreen(windowStage_->width(), windowStage_->height());
    } else {
        memoryStage_ = std::make_unique<MemoryStage>(options.width, options.height, options.width,
                                                     options.height);
    }
    application_.keepAwakeHook = [](bool on) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    };
    // SDL takes text from the start; here only while a text is being edited, so that no
    // input method pops up on its own.
    SDL_StopTextInput();
    stage().textInputHook = [](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    };
    stage().handPointerHook = [this](bool on) { showHandPointer(on); };
    loop_.pollEvents = [this] { pollEvents(); };
    // Comes last, once the stage and the hooks are in place. The services are pointers to this
    // host's own members, so the host has to stay where it is until the destructor restores the
    // runtime.
    Runtime::Install(Runtime::Services{&clock_, &diagnostics_, &random_, &stage(), &application_,
                                       &timers_, &completions_, &loop_});
}

// Takes things down in the order of their dependence: first the runtime lets go of the services,
// then the cursor and the graphics surface go while SDL and the window are still there, then the
// stage, the window and SDL. The former signal actions return at the end.
DesktopHost::~DesktopHost() {
    Runtime::Restore();
    if (handCursor_) SDL_FreeCursor(handCursor_);
    graphics_.reset();
    windowStage_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

Stage& DesktopHost::stage() {
    if (windowStage_) return *windowStage_;
    return *memoryStage_;
}

// Makes the surface at the first call and tries only once: after a failure, later calls return
// null without another attempt.
GlSurface* DesktopHost::graphics() {
    if (graphicsTried_) return graphics_.get();
    graphicsTried_ = true;
    std::string error;
    if (window_) {
        graphics_ = WindowGlSurface::Create(window_, error);
    } else {
        graphics_ = HeadlessGlSurface::Create(stage().width(), stage().height(), error);
    }
    // The resize listener is connected only on success, as it uses graphics_ without a check.
    if (!graphics_) {
        graphicsError_ = error;
        diagnostics_.trace("Graphics unavailable: " + error);
    } else
        stage().resized.connect([this] { graphics_->resize(stage().width(), stage().height()); });
    return graphics_.get();
}

void DesktopHost::run(std::uint64_t maxTurns) {
    auto next = std::chrono::steady_clock::now();
    for (std::uint64_t n = 0; !quit_ && (maxTurns == 0 || n < maxTurns); ++n) {
        loop_.turn();
        if (!paced_) continue;
        // Counts from the last due time and not from now, so small oversleeps do not add up. A 5
        // ms turn sleeps about 11.7 ms; after a 40 ms turn there is no sleep, and the next one is
        // due a full period from that moment.
        next += kTurn;
        const auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_for(next - now);
        else
            next = now;  // behind: do not try to catch up
    }
}

void DesktopHost::pollEvents() {
    SDL_Event e;
    // Each event in its own boundary: a listener that throws costs only its own event.
    while (SDL_PollEvent(&e)) Dispatch::Run([&] { onEvent(e); });
    // Looked at after the queue is empty, so events already waiting are still delivered.
    if (interrupted) quit_ = true;
}

void DesktopHost::onEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            onWindowEvent(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            application_.suspended.emit();
            break;
        case SDL_KEYDOWN:
            shiftDown_ = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            sendEditingKey(e.key.keysym.sym);
            break;
        case SDL_KEYUP:
            // Followed in event order: the keyboard state SDL keeps is already that of
            // the last event it queued, not of the click being handled.
            shiftDown_ = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            break;
        case SDL_TEXTINPUT:
            // Text queued before editing ended can still arrive afterwards; it is dropped here.
            if (stage().textInputActive())
                stage().textInput.emit(TextInputEvent{TextInputEvent::Kind::Text, e.text.text});
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                sendPointer(PointerEvent::Phase::Began, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            sendPointer(mouseDown_ ? PointerEvent::Phase::Moved : PointerEvent::Phase::Hover,
                        e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            // Ended goes out only for a press that was sent as Began.
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                sendPointer(PointerEvent::Phase::Ended, e.button.x, e.button.y);
            }
            break;
        default:
            break;
    }
}

void DesktopHost::onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window's drawable size when there is one; else the size the event gives.
            if (windowStage_)
                windowStage_->onWindowResized();
            else if (event.data1 > 0 && event.data2 > 0)
                memoryStage_->resize(event.data1, event.data2);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            application_.activated.emit();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            application_.deactivated.emit();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            application_.suspended.emit();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            stage().pointerLeft.emit();
            break;
        default:
            break;
    }
}

// Sends the keys that edit but type no character. Other keys return without a signal, because
// their characters arrive as SDL_TEXTINPUT and would otherwise count twice.
void DesktopHost::sendEditingKey(SDL_Keycode key) {
    if (!stage().textInputActive()) return;
    using Kind = TextInputEvent::Kind;
    Kind kind;
    switch (key) {
        case SDLK_BACKSPACE:
            kind = Kind::Backspace;
            break;
        case SDLK_DELETE:
            kind = Kind::Delete;
            break;
        case SDLK_LEFT:
            kind = Kind::Left;
            break;
        case SDLK_RIGHT:
            kind = Kind::Right;
            break;
        case SDLK_HOME:
            kind = Kind::Home;
            break;
        case SDLK_END:
            kind = Kind::End;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            kind = Kind::Enter;
            break;
        default:
            return;
    }
    stage().textInput.emit(TextInputEvent{kind, {}});
}

void DesktopHost::showHandPointer(bool on) {
    if (!window_) return;
    // Made at the first use and kept for later ones; if SDL cannot make it, the default cursor is
    // set instead.
    if (on && !handCursor_) handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (on && handCursor_)
        SDL_SetCursor(handCursor_);
    else
        SDL_SetCursor(SDL_GetDefaultCursor());
}

void DesktopHost::sendPointer(PointerEvent::Phase phase, int windowX, int windowY) {
    PointerEvent p;
    // The mouse is the one pointer here, so the id stays the same.
    p.id = 0;
    p.phase = phase;
    p.shift = shiftDown_;
    if (windowStage_)
        windowStage_->toStage(windowX, windowY, p.x, p.y);
    else {
        // Without a window there is no scale to undo: the coordinates are the stage's own.
        p.x = windowX;
        p.y = windowY;
    }
    stage().pointer.emit(p);
}

}  // namespace tulvane::platform
