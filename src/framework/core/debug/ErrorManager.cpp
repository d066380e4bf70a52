/*
 * Turns errors into text and passes them to two lists of callbacks, one for logging and one for
 * handling. Reports from assertions enter at triggerError, while caught and uncaught exceptions
 * are first described as text by onError. Logging runs before handling, and a handled error ends
 * in a thrown GameError while developer mode is on. That mode is this object's own flag, separate
 * from the static one in Debug.
 */
#include "framework/core/debug/ErrorManager.h"

#include <string_view>

#include "framework/core/debug/GameError.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Dispatch.h"

namespace tulvane {

namespace {

bool RemoveSame(LiveList<Callback>& list, const Callback& callback, std::string_view what) {
    // Compares with sameFunction and takes out the first match, so a function registered twice
    // needs two removals.
    const bool removed =
        list.removeFirst([&](const Callback& c) { return c.sameFunction(callback); });
    return FunctionUtil::CheckRemoved(removed, callback, what);
}

bool IsDead(const Callback& c) {
    return c.isDead();
}

}  // namespace

ErrorManager::ErrorManager(Token token) : Singleton(token) {
    reset();
}

void ErrorManager::init() {
    // Looked up at each report, not bound to this instance: the hook outlives restarts.
    platform::Dispatch::SetUncaughtHandler([](std::exception_ptr e) { Get().onUncaught(e); });
}

// Also run by the constructor. Both callback lists are emptied, so listeners must register again
// afterwards, and handled errors throw again because developer mode is back on. The hook set by
// init is left in place.
void ErrorManager::reset() {
    devMode_ = true;
    errorOccured_ = false;
    logCallbacks_.clear();
    handleCallbacks_.clear();
}

Callback ErrorManager::addLogErrorCallback(Callback callback) {
    logCallbacks_.add(callback);
    return callback;
}

bool ErrorManager::removeLogErrorCallback(const Callback& callback) {
    return RemoveSame(logCallbacks_, callback, "ErrorManager.removeLogErrorCallback");
}

Callback ErrorManager::addHandleErrorCallback(Callback callback) {
    handleCallbacks_.add(callback);
    return callback;
}

bool ErrorManager::removeHandleErrorCallback(const Callback& callback) {
    return RemoveSame(handleCallbacks_, callback, "ErrorManager.removeHandleErrorCallback");
}

std::string ErrorManager::DescribeError(const std::string& text, std::exception_ptr error) {
    std::string message, stack;
    try {
        // Rethrowing is the way to get at the exception's type, so the pointer must not be null.
        // GameError is caught first because it is the one that brings a stack: text "Load" with
        // message "bad id" and stack "S" gives "Load error bad id with trace S".
        std::rethrow_exception(error);
    } catch (const GameError& e) {
        message = e.what();
        stack = e.stack();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    std::string out = text + " error " + message;
    if (!stack.empty()) out += " with trace " + stack;
    return out;
}

void ErrorManager::onError(const std::string& text, std::exception_ptr error, bool log,
                           bool handle) {
    triggerError(DescribeError(text, error), log, handle);
}

void ErrorManager::triggerError(const std::string& text, bool log, bool handle) {
    if (log) {
        // Log callbacks also learn whether the error is about to be handled, which they could not
        // tell from the text.
        const Value message(text), handled(handle);
        logCallbacks_.forEachDropping(IsDead, [&](const Callback& cb) {
            FunctionUtil::CallWithOptionalArgs(cb, message, handled);
        });
    }
    if (!handle) return;
    // Set before the handlers run, so they already see it; errors that are only logged leave it
    // alone.
    errorOccured_ = true;
    const Value message(text);
    handleCallbacks_.forEachDropping(
        IsDead, [&](const Callback& cb) { FunctionUtil::CallWithOptionalArgs(cb, message); });
    // The text already holds the stack that matters (an assertion's, or a caught
    // exception's trace); a second one here would only repeat it in later reports.
    if (devMode_) throw GameError(text, std::string());
}

void ErrorManager::onUncaught(std::exception_ptr error) {
    // In developer mode the report throws again; the dispatch boundary traces that.
    onError("Unhandled Error:", error);
}

}  // namespace tulvane
