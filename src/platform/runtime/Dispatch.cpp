/*
 * Runs a callback so that no exception gets out: it goes to the installed handler or, without one,
 * to the trace. A handler that throws is caught by a second layer, which traces what it threw.
 */
#include "platform/runtime/Dispatch.h"

#include <string>

#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {
// A local static is built on first use, so a handler can be set during static initialisation of
// other files.
Dispatch::UncaughtHandler& Handler() {
    static Dispatch::UncaughtHandler handler;
    return handler;
}
}  // namespace

void Dispatch::SetUncaughtHandler(UncaughtHandler handler) {
    Handler() = std::move(handler);
}

std::string Dispatch::MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void Dispatch::Run(const std::function<void()>& fn) noexcept {
    try {
        fn();
        return;
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        try {
            if (Handler()) {
                // Copy: the handler may replace itself.
                UncaughtHandler handler = Handler();
                handler(error);
            } else {
                Runtime::diagnostics().trace("Uncaught error: " + MessageOf(error));
            }
        } catch (...) {
            // Tracing can throw as well, and an exception leaving a noexcept function would end
            // the program.
            try {
                Runtime::diagnostics().trace("Uncaught error rethrown: " +
                                             MessageOf(std::current_exception()));
            } catch (...) {}
        }
    }
}

}  // namespace tulvane::platform
