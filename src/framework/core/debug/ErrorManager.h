#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "framework/core/Singleton.h"
#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// The global error state and what happens to an error: log callbacks (text, handled)
// first, then, for a handled error, the error state and the handle callbacks (text),
// and in developer mode an exception to the caller.
class ErrorManager : public Singleton {
    TULVANE_SINGLETON(ErrorManager, Singleton)

public:
    explicit ErrorManager(Token token);
    static ErrorManager& Get() { return Singleton::Get<ErrorManager>(); }

    // Hooks the runtime's uncaught-error event.
    void init();
    // Developer mode on, error state clear, no callbacks.
    void reset();

    bool errorOccured() const { return errorOccured_; }
    void setErrorOccured(bool on) { errorOccured_ = on; }
    bool devMode() const { return devMode_; }
    void setDevMode(bool on) { devMode_ = on; }

    // Adding returns the callback as listed (a copy of it removes it). A callback
    // whose object is gone is skipped and dropped.
    Callback addLogErrorCallback(Callback callback);
    bool removeLogErrorCallback(const Callback& callback);
    Callback addHandleErrorCallback(Callback callback);
    bool removeHandleErrorCallback(const Callback& callback);

    // Calls fn(args...). Outside developer mode an exception it throws is reported
    // through onError(prefix, ...) and the call returns normally; in developer mode
    // nothing is caught.
    template <class F, class... A>
    void tryFunction(const std::string& prefix, F&& fn, A&&... args) {
        if (devMode_) {
            std::invoke(std::forward<F>(fn), std::forward<A>(args)...);
            return;
        }
        try {
            std::invoke(std::forward<F>(fn), std::forward<A>(args)...);
        } catch (...) {
            onError(prefix, std::current_exception());
        }
    }

    // Reports a caught exception: text + " error " + its message, then " with trace "
    // and its stack when it has one.
    void onError(const std::string& text, std::exception_ptr error, bool log = true,
                 bool handle = true);
    void triggerError(const std::string& text, bool log, bool handle = true);

    // The text onError reports for an exception.
    static std::string DescribeError(const std::string& text, std::exception_ptr error);

private:
    void onUncaught(std::exception_ptr error);

    bool devMode_ = true;
    bool errorOccured_ = false;
    LiveList<Callback> logCallbacks_;
    LiveList<Callback> handleCallbacks_;
};

}  // namespace tulvane
