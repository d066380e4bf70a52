/*
 * Resolves each service to the installed one or, where that pointer is null, to its built-in.
 * Install and Restore keep one order: run the registered releases, swap the pointers, then raise
 * the generation. Services are held as plain pointers, so the installer keeps them alive while
 * they are installed.
 */
#include "platform/runtime/Runtime.h"

#include <memory>
#include <vector>

namespace tulvane::platform {

namespace {

// The built-in services, made on first use and kept for the process.
struct Builtin {
    // Members are built from the top down and destroyed in reverse. The timers take the clock, and
    // the loop takes the completions and the timers, so each must stay below what it uses.
    SystemClock clock;
    ConsoleDiagnostics diagnostics;
    SystemRandom random;
    // A portrait phone: the full screen is the phone's own, which the stage fills.
    MemoryStage stage{640, 960, 640, 960};
    DesktopApplication application;
    CompletionQueue completions;
    TimerService timers{clock};
    FrameLoop loop{completions, timers};
};

// The first service to fall back on its built-in constructs the whole set; later calls share it.
Builtin& Defaults() {
    static Builtin builtin;
    return builtin;
}

std::vector<std::function<void()>>& Releases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

}  // namespace

Runtime::Services& Runtime::Installed() {
    static Services services;
    return services;
}

Clock& Runtime::clock() {
    return Installed().clock ? *Installed().clock : Defaults().clock;
}

Diagnostics& Runtime::diagnostics() {
    return Installed().diagnostics ? *Installed().diagnostics : Defaults().diagnostics;
}

RandomSource& Runtime::random() {
    return Installed().random ? *Installed().random : Defaults().random;
}

Stage& Runtime::stage() {
    return Installed().stage ? *Installed().stage : Defaults().stage;
}

Application& Runtime::application() {
    return Installed().application ? *Installed().application : Defaults().application;
}

TimerService& Runtime::timers() {
    return Installed().timers ? *Installed().timers : Defaults().timers;
}

CompletionQueue& Runtime::completions() {
    return Installed().completions ? *Installed().completions : Defaults().completions;
}

FrameLoop& Runtime::loop() {
    return Installed().loop ? *Installed().loop : Defaults().loop;
}

std::uint64_t& Runtime::Generation() {
    static std::uint64_t generation = 0;
    return generation;
}

std::uint64_t Runtime::generation() {
    return Generation();
}

void Runtime::ReleaseWithServices(std::function<void()> release) {
    Releases().push_back(std::move(release));
}

void Runtime::ReleaseMade() {
    // Latest first, like destructors; a release may register nothing new.
    auto releases = std::move(Releases());
    // A moved-from vector has no promised content, so it is emptied explicitly. With the list
    // taken out before it is walked, each release runs once, even if one registers another while
    // running.
    Releases().clear();
    for (auto it = releases.rbegin(); it != releases.rend(); ++it) (*it)();
}

void Runtime::Install(const Services& services) {
    // Comes before the swap so that a release still reaches, through Runtime, the services its
    // object was made for.
    ReleaseMade();
    Installed() = services;
    ++Generation();
}

void Runtime::Restore() {
    ReleaseMade();
    Installed() = Services{};
    ++Generation();
}

}  // namespace tulvane::platform
