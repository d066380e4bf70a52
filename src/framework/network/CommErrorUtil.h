#pragma once

#include <functional>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// The answer to server errors and failed server calls on the device: a native alert
// chosen by the result code, with the way out that fits it (retry the server, visit a
// page, download an update, restart the game), one alert at a time. It also gives the
// restart alert of the global error state and the lost-connection alert of a save pass
// that finds the network down.
//
// The one-alert latch is released whenever an alert of the handler goes away, whatever
// button closed it, so a later error always gets its alert.
class CommErrorUtil : public Singleton {
    TULVANE_SINGLETON(CommErrorUtil, Singleton)

public:
    // Seconds after which, without native alerts, the first button runs by itself.
    static constexpr double FALLBACK_DELAY = 5;

    explicit CommErrorUtil(Token token) : Singleton(token) {}
    static CommErrorUtil& Get() { return Singleton::Get<CommErrorUtil>(); }

    // The restart, the end of the busy indicator, and whether a successful retry after a
    // lost connection must restart all the same (the start-up is not done).
    void init(Callback restartCallback, Callback loadCompleteCallback = nullptr,
              std::function<bool()> forceRestartCallback = nullptr);
    void reset();

    // The alert for the error object's `errorCode` (read as a whole number).
    void handleCommError(const Value& error);
    // The restart alert of the error state; the text is not shown.
    void handleGenericError(const Value& message = Value());
    void onNetworkDownDuringSave();
    // Resumes (online) or stops (offline) saving and says so.
    void onNetworkStatusChange(bool isOnline);

    bool isAlertShowing() const { return mIsAlertShowing; }
    bool initialized() const { return mInitialized; }

private:
    using Action = std::function<void()>;

    void showNativeMessage(const std::string& title, const std::string& message,
                           const std::string& button1 = "OK", Action callback1 = nullptr,
                           const std::string& button2 = std::string(), Action callback2 = nullptr);
    Action releasing(Action action);
    static std::string AppName();

    void retry();
    void retryWithoutRestart();
    void visitAppPageThenRetry();
    void visitStorePageThenRetry();
    void restart();
    // "Comm.checkServerStatus", in the error state too; an answer without an error
    // goes to `whenAccepted`.
    void checkServerStatus(Action whenAccepted);

    bool mIsAlertShowing = false;
    bool mInitialized = false;
    Callback mRestartCallback;
    Callback mLoadCompleteCallback;
    std::function<bool()> mForceRestartCallback;
};

}  // namespace tulvane
