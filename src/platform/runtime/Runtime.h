#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/Application.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/CompletionQueue.h"
#include "platform/runtime/Diagnostics.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/RandomSource.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/Timers.h"

namespace tulvane::platform {

// Where the program finds the device runtime's services. The host (or a test)
// installs its own; whatever it leaves out is the built-in real one.
class Runtime {
public:
    struct Services {
        Clock* clock = nullptr;
        Diagnostics* diagnostics = nullptr;
        RandomSource* random = nullptr;
        Stage* stage = nullptr;
        Application* application = nullptr;
        TimerService* timers = nullptr;
        CompletionQueue* completions = nullptr;
        FrameLoop* loop = nullptr;
    };

    static Clock& clock();
    static Diagnostics& diagnostics();
    static RandomSource& random();
    static Stage& stage();
    static Application& application();
    static TimerService& timers();
    static CompletionQueue& completions();
    static FrameLoop& loop();

    static void Install(const Services& services);
    // Back to the built-in services.
    static void Restore();
    // Counts installs and restores: what was made for one set of services (an HTTP
    // client bound to its completion queue, say) is made again for the next, even when
    // the new services happen to live at the same addresses.
    static std::uint64_t generation();
    // For what was made for the present services and must not outlive them (a file
    // worker that posts into their completion queue, say): `release` runs once, just
    // before the next install or restore, while those services still exist.
    static void ReleaseWithServices(std::function<void()> release);

private:
    static Services& Installed();
    static std::uint64_t& Generation();
    static void ReleaseMade();
};

}  // namespace tulvane::platform
