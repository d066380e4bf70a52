#pragma once

#include <SDL2/SDL.h>
#include <signal.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/GlSurface.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

class SdlStage;

struct HostOptions {
    bool headless = false;  // no window even with a display
    int width = 640;        // portrait phone
    int height = 960;
    DeviceProfile profile = DeviceProfile::Device;
    std::string title = "Tulvane";
    // Turns kept to 60 a second in real time; off, they run back to back (tests).
    bool paced = true;
};

// The desktop runtime: a resizable SDL window when a display is there (else headless,
// with SDL's dummy drivers), the real clock, timers and completions, and one main
// loop paced at 60 turns a second unless asked not to be. Installs its services, and
// takes SIGINT and SIGTERM as a request to quit, while it lives. Keyboard text reaches
// the stage's text input from SDL's text events, on the main thread, as the loop's
// turn polls them.
class DesktopHost {
public:
    explicit DesktopHost(const HostOptions& options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Whether a display can be reached.
    static bool DisplayAvailable();

    bool windowed() const { return window_ != nullptr; }
    // The GL ES 2 surface, made on first use; null (and the reason traced) when none
    // can be made here.
    GlSurface* graphics();
    // Why there is no surface; empty while there is one or none was asked for.
    const std::string& graphicsError() const { return graphicsError_; }

    // Runs main-loop turns until quit is asked (window closed, SIGINT or SIGTERM) or, when
    // maxTurns is not 0, that many turns have run.
    void run(std::uint64_t maxTurns = 0);
    void requestQuit() { quit_ = true; }

    Stage& stage();
    DesktopApplication& application() { return application_; }
    FrameLoop& loop() { return loop_; }

private:
    void pollEvents();
    void onEvent(const SDL_Event& event);
    void onWindowEvent(const SDL_WindowEvent& event);
    void sendPointer(PointerEvent::Phase phase, int windowX, int windowY);
    // An editing key, to the stage while it takes text input.
    void sendEditingKey(SDL_Keycode key);
    void showHandPointer(bool on);

    SystemClock clock_;
    ConsoleDiagnostics diagnostics_;
    SystemRandom random_;
    DesktopApplication application_;
    CompletionQueue completions_;
    TimerService timers_{clock_};
    FrameLoop loop_{completions_, timers_};

    // The signal actions in place before the host took SIGINT and SIGTERM.
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    SDL_Window* window_ = nullptr;
    SDL_Cursor* handCursor_ = nullptr;
    std::unique_ptr<SdlStage> windowStage_;
    std::unique_ptr<MemoryStage> memoryStage_;
    std::unique_ptr<GlSurface> graphics_;
    std::string graphicsError_;
    bool graphicsTried_ = false;
    bool paced_;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool shiftDown_ = false;  // as of the event being handled
};

}  // namespace tulvane::platform
