#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tulvane::platform {

// The one boundary through which the platform calls into the program: frames,
// timers, completions and life-cycle events. Nothing thrown inside ever leaves it;
// what escapes goes to the uncaught-error handler, and what escapes that handler is
// traced and dropped.
class Dispatch {
public:
    using UncaughtHandler = std::function<void(std::exception_ptr)>;

    static void SetUncaughtHandler(UncaughtHandler handler);
    static void Run(const std::function<void()>& fn) noexcept;

    // The message of a caught exception ("unknown error" when it is not a standard one).
    static std::string MessageOf(std::exception_ptr error);
};

}  // namespace tulvane::platform
