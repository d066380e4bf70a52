#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "platform/net/HttpClient.h"
#include "platform/remoting/RemotingClient.h"
#include "platform/remoting/RemotingStatus.h"

namespace tulvane {

// The one gateway to the game server: every remote call carries the session block
// (with the call's parameters as its last member `params`), the parameters again and
// the signature of the block's JSON text. It refuses to call in the error state (but
// for calls made with `doOnError`), sends nothing in local mode, and is the server
// log: it listens to the error manager's logged reports and switches itself off after
// a handled error until `reset()`.
//
// The gateway owns the HTTP transport its connection runs on, made from the
// runtime's completion queue at creation, so replies arrive through the frame pump.
class AMFManager : public Singleton {
    TULVANE_SINGLETON(AMFManager, Singleton)

public:
    // How long a call may go unanswered before it fails. Well below the time after
    // which the save pass takes a batch in flight for a stall (three cooldowns of
    // 8000 ms), so that an unanswered save batch fails, frees the queue and has its
    // records sent again, instead of ending in the stall error.
    static constexpr std::chrono::milliseconds kReplyTimeLimit{15000};

    explicit AMFManager(Token token);
    static AMFManager& Get() { return Singleton::Get<AMFManager>(); }

    // Creates the connection on the first call, then (re)connects it to the session's
    // gateway url.
    void connect();
    // Sends one remote call; see the class comment. Dropped silently (no callback ever
    // runs) when disabled, in the error state without `doOnError`, in local mode and
    // before `connect()`. `successCallback(result)` gets the answer, `failCallback(fault)`
    // a remote fault. A failure of the call itself (no answer within the limit, or none
    // that is a reply) reaches the connection-failure callbacks and then
    // `callFailedCallback(error)`, with the same error object: the one way to know which
    // call failed.
    void call(const std::string& method, const Value& params,
              const Callback& successCallback = nullptr, const Callback& failCallback = nullptr,
              bool doOnError = false, const Callback& callFailedCallback = nullptr);
    // Traces the text, sends it as a log record (also in the error state) and, for a
    // handled error, switches the gateway off and closes the connection.
    void serverLog(const std::string& logString, bool isError);

    // Connection-failure callbacks, each called with an error object: {errorCode: 300}
    // when a call failed, an empty bag for any other connection error.
    Callback addFailureCallback(Callback func) { return mFailureCallbackList.add(std::move(func)); }
    bool removeFailureCallback(const Callback& func) { return mFailureCallbackList.remove(func); }

    bool enabled() const { return mEnabled; }
    // Switching off also takes the gateway off the error manager's log callbacks.
    void setEnabled(bool on);
    // The in-app restart: drops the connection, switches on, clears the failure
    // callbacks and listens to the error manager's logged reports again.
    void reset();

    // The transport under the connection (the program's one HTTP client); a host or a
    // test that would otherwise sleep between main-loop turns can wait on it.
    platform::HttpClient& http() { return platform::HttpClient::Default(); }
    // Calls of this gateway still waiting for their answer (other downloads of the
    // HTTP client not counted).
    std::size_t callsInFlight() const { return mConnection ? mConnection->inFlight() : 0; }

private:
    void onConnectionStatus(const platform::remoting::RemotingStatus& status);
    // {errorCode: 300} for a failed call, an empty bag for any other connection error.
    static Value ConnectionError(const platform::remoting::RemotingStatus& status);
    Callback logCallback() { return Callback::Member(this, &AMFManager::serverLog); }
    static Value LogRecord(const std::string& logString, bool isError);

    std::unique_ptr<platform::remoting::RemotingClient> mConnection;
    CallbackList mFailureCallbackList;
    bool mEnabled = true;
    // A report raised while a log record is being sent is traced but not sent again.
    bool mLogging = false;
};

}  // namespace tulvane
