/*
 * Maps an error code, a failed server call or a change of network status to one native alert, and
 * runs the recovery behind its button. An error enters through `handleCommError`, which picks text
 * and action by code; `showNativeMessage` wraps each action in `releasing`, so the one-alert latch
 * opens before the action runs. The retry actions ask the server through `checkServerStatus`,
 * which either carries on or feeds the new error back into `handleCommError`, so a lasting failure
 * comes round as a fresh alert. `init` must have run before `restart` does anything, and again
 * after each restart.
 */
#include "framework/network/CommErrorUtil.h"

#include <cmath>
#include <vector>

#include "framework/comm/AMFManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataManager.h"
#include "framework/native/AppUtil.h"
#include "framework/social/FacebookLinkUtilNative.h"
#include "framework/social/SocialManager.h"
#include "platform/display/NativeAlert.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

constexpr int kMaintenance = 201;
constexpr int kSessionKicked = 206;
constexpr int kAuthentication = 207;
constexpr int kUpdateNeeded = 209;
constexpr int kLostConnection = 300;

// Returns -1 for anything without a usable code; no case matches that, so the error ends in the
// default restart alert. The fraction is cut off (206.9 reads as 206), and the finite check comes
// first because casting NaN or infinity to int is undefined.
int CodeOf(const Value& error) {
    if (!error.isBag() || !error.has("errorCode")) return -1;
    const double code = Lang::ToNumber(error["errorCode"]);
    return std::isfinite(code) ? static_cast<int>(code) : -1;
}

}  // namespace

void CommErrorUtil::init(Callback restartCallback, Callback loadCompleteCallback,
                         std::function<bool()> forceRestartCallback) {
    // The callbacks are stored before the flag is set, since `restart` takes the flag as leave to
    // use them.
    mRestartCallback = std::move(restartCallback);
    mLoadCompleteCallback = std::move(loadCompleteCallback);
    mForceRestartCallback = std::move(forceRestartCallback);
    mInitialized = true;
    DataManager::Get().addNetworkDownCallback(
        Callback::Member(this, &CommErrorUtil::onNetworkDownDuringSave));
}

// Leaves the three callbacks in place: `restart` calls this first and still needs the restart
// callback afterwards.
void CommErrorUtil::reset() {
    mInitialized = false;
    mIsAlertShowing = false;
}

std::string CommErrorUtil::AppName() {
    const std::string name = SessionData::Get().appName();
    return name.empty() ? AppUtil::getAppName() : name;
}

void CommErrorUtil::handleCommError(const Value& error) {
    const std::string app = AppName();
    switch (CodeOf(error)) {
        case kMaintenance:
            showNativeMessage(
                "Down For Maintenance",
                app +
                    " is currently under maintenance. Visit our app page on Facebook for "
                    "more information.",
                "Retry", [this] { retry(); }, "Visit Page", [this] { visitAppPageThenRetry(); });
            return;
        case kUpdateNeeded:
            showNativeMessage("New Update Available",
                              app +
                                  " has a new update. You will need to update before you can "
                                  "continue playing.",
                              "Download Update", [this] { visitStorePageThenRetry(); });
            return;
        case kSessionKicked:
            showNativeMessage("Session Error",
                              "You can only play the game on one device at a time. Please close "
                              "the other game and restart.",
                              "Restart", [this] { restart(); });
            return;
        case kLostConnection:
            // Saving stops before the alert goes up, and so even if another alert is open and this
            // one is dropped. `retryWithoutRestart` turns it on again once the server has answered
            // without an error.
            DataManager::Get().stopAutoSave();
            showNativeMessage("Connection Error", app + " requires an internet connection to play.",
                              "Retry", [this] { retryWithoutRestart(); });
            return;
        case kAuthentication:
            // Called here because the OK button has no action that could end the busy indicator
            // later.
            FunctionUtil::NullSafeFunctionCall(mLoadCompleteCallback);
            // The social network refused the game: the token of its session is of no
            // more use.
            if (Singleton::Exists<FacebookLinkUtilNative>())
                FacebookLinkUtilNative::Get().clearFacebookCookies();
            showNativeMessage("Authentication Error",
                              app +
                                  " has not been permitted to communicate with Facebook. Please "
                                  "adjust the Facebook settings on your device and try again.",
                              "OK");
            return;
        default:
            showNativeMessage("Error",
                              "An error occurred. You must restart the game to keep playing.",
                              "Restart", [this] { restart(); });
    }
}

// Takes no code from its argument, so unlike `handleCommError` it always offers the restart.
void CommErrorUtil::handleGenericError(const Value&) {
    showNativeMessage("Error",
                      "An error has occurred. Check your connection and press restart to retry.",
                      "Restart", [this] { restart(); });
}

// Builds the same kind of error object that a server answer carries, so a failed save takes the
// lost-connection path with its stop of saving and its retry.
void CommErrorUtil::onNetworkDownDuringSave() {
    handleCommError(Value::BagOf({{"errorCode", kLostConnection}}));
}

// Saving is switched before the message is shown, so the switch holds even when the latch
// suppresses the message.
void CommErrorUtil::onNetworkStatusChange(bool isOnline) {
    if (isOnline) {
        DataManager::Get().resumeAutoSave();
        showNativeMessage("Connection Restored", "Your progress will now be saved as normal.");
    } else {
        DataManager::Get().stopAutoSave();
        showNativeMessage("Connection Lost",
                          AppName() +
                              " requires an internet connection to play. Your progress will not "
                              "be saved until you restore your connection.");
    }
}

// Wraps a button's action so that closing the alert opens the latch, also for a button without an
// action.
CommErrorUtil::Action CommErrorUtil::releasing(Action action) {
    // Keyed to the handler: an alert that outlives it runs nothing.
    const Callback self = Callback::Keyed(this, [] {});
    return [this, self, action = std::move(action)] {
        // Must come before any use of `this`, which the closure holds as a plain pointer.
        if (self.isDead()) return;
        // Cleared before the action runs: an action that meets a new error shows an alert itself,
        // and a latch still set would swallow it.
        mIsAlertShowing = false;
        if (action) action();
    };
}

void CommErrorUtil::showNativeMessage(const std::string& title, const std::string& message,
                                      const std::string& button1, Action callback1,
                                      const std::string& button2, Action callback2) {
    if (!platform::display::NativeAlert::Available()) {
        platform::Runtime::diagnostics().trace(
            "Can't show native dialog, calling callback in 5 seconds: " + title + ", " + message);
        if (callback1) {
            AsyncManager::Get().registerDelayedFunction(Callback::Keyed(this, callback1), Value(),
                                                        FALLBACK_DELAY);
        }
        return;
    }
    // The later message is dropped, not queued, and its button actions never run.
    if (mIsAlertShowing) return;
    // Set before `Show`, so that a button closure can only clear it afterwards.
    mIsAlertShowing = true;
    std::vector<platform::display::NativeAlert::Button> buttons;
    buttons.push_back({button1, releasing(std::move(callback1))});
    // An empty label means a single-button alert, and `callback2` is then discarded.
    if (!button2.empty()) buttons.push_back({button2, releasing(std::move(callback2))});
    platform::display::NativeAlert::Show(title, message, std::move(buttons));
}

// Asks the server before going on. A fault and an answer that carries an `error` both return to
// `handleCommError`; an answer that is no bag, or whose `error` is none, counts as accepted.
void CommErrorUtil::checkServerStatus(Action whenAccepted) {
    auto& gateway = AMFManager::Get();
    // Switched off after a handled error, the gateway sends nothing: only a restart
    // brings it back.
    if (!gateway.enabled()) {
        restart();
        return;
    }
    gateway.call("Comm.checkServerStatus", Value::Null(),
                 Callback::Keyed(this,
                                 [this, whenAccepted](Value answer) {
                                     if (answer.isBag() && !answer["error"].isNone()) {
                                         handleCommError(answer["error"]);
                                         return;
                                     }
                                     whenAccepted();
                                 }),
                 Callback::Keyed(this, [this](Value fault) { handleCommError(fault); }), true);
}

void CommErrorUtil::retry() {
    mIsAlertShowing = false;
    checkServerStatus([this] { restart(); });
}

// Without a force-restart callback, or when it returns false, the game goes on in place: saving
// resumes, a save is triggered at once for what waited, and the busy indicator ends. When it
// returns true, the ordinary `retry` ends in a restart instead.
void CommErrorUtil::retryWithoutRestart() {
    if (mForceRestartCallback && mForceRestartCallback()) {
        retry();
        return;
    }
    mIsAlertShowing = false;
    checkServerStatus([this] {
        auto& store = DataManager::Get();
        store.resumeAutoSave();
        store.triggerSaveNow();
        FunctionUtil::NullSafeFunctionCall(mLoadCompleteCallback);
    });
}

// The server check starts as soon as the page call returns, without waiting for the player to come
// back; if maintenance still holds, the same alert appears again.
void CommErrorUtil::visitAppPageThenRetry() {
    mIsAlertShowing = false;
    SocialManager::Get().visitAppPage();
    retry();
}

void CommErrorUtil::visitStorePageThenRetry() {
    mIsAlertShowing = false;
    SocialManager::Get().visitDownloadPage();
    retry();
}

void CommErrorUtil::restart() {
    mIsAlertShowing = false;
    if (!mInitialized) return;
    // Runs before the callback for two reasons: a second restart request finds the flag down and
    // does nothing, and a callback that calls `init` again does not have its work undone.
    reset();
    FunctionUtil::NullSafeFunctionCall(mRestartCallback);
}

}  // namespace tulvane
