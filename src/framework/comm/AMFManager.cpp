/*
 * Carries every remote call of the game to its server over one connection, and is also where the
 * error manager's log reports leave. `connect` makes the connection and `call` tests whether a
 * call may go, joins it to the session block, signs it and hands it over with its callbacks.
 * `serverLog` takes the same path through `call`, and for an error report then switches the
 * gateway off. Failures of the connection come back through `onConnectionStatus` to the shared
 * failure callbacks.
 */
#include "framework/comm/AMFManager.h"

#include <utility>
#include <vector>

#include "framework/comm/CallWriter.h"
#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/amf/AmfError.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

using platform::amf::AmfValue;
using platform::remoting::RemotingClient;
using platform::remoting::RemotingHandlers;
using platform::remoting::RemotingStatus;

namespace {

// Answers decoded to game values and handed to a game callback.
std::function<void(AmfValue)> Deliver(const Callback& callback) {
    // An empty callback becomes an empty handler, not a function that wraps nothing.
    if (!callback) return nullptr;
    return [callback](AmfValue answer) {
        FunctionUtil::CallWithOptionalArgs(callback, ValueAmf::FromAmf(std::move(answer)));
    };
}

// Holds a bool at true for one scope, so that `mLogging` falls back to false even when the send
// throws.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

}  // namespace

AMFManager::AMFManager(Token token) : Singleton(token) {
    ErrorManager::Get().addLogErrorCallback(logCallback());
}

void AMFManager::connect() {
    if (!mConnection) {
        mConnection = std::make_unique<RemotingClient>(platform::HttpClient::Default());
        mConnection->setStatusListener(
            [this](const RemotingStatus& status) { onConnectionStatus(status); });
        mConnection->setTimeout(kReplyTimeLimit);
    }
    // The path is read from the session at each connect, so a new path takes effect on an existing
    // connection too.
    mConnection->connect(SessionData::Get().commPath());
}

void AMFManager::call(const std::string& method, const Value& params,
                      const Callback& successCallback, const Callback& failCallback, bool doOnError,
                      const Callback& callFailedCallback) {
    if (!mEnabled) return;
    // `serverLog` passes `doOnError`, since its records must still leave once the error state is
    // on.
    if (!doOnError && ErrorManager::Get().errorOccured()) return;
    // "No parameters" travels as null: an unset member would vanish from the block.
    const Value parameters = params.isUnset() ? Value::Null() : params;
    const Value block = SessionData::Get().getCommObject();
    block.set("params", parameters);
    if (Config::IsLocal || !mConnection || !mConnection->connected()) return;
    // The signed text and both AMF arguments in one walk: every record of a batch goes
    // into all three.
    const CallWriter written(block, "params");
    const std::string signature = CommUtil::GenerateHMACFromString(written.json());
    // Signing may have raised a handled error whose callbacks restarted the gateway.
    if (!mConnection) return;
    // The order is fixed: block, parameters, signature. The signature is a plain text here and so
    // needs its own encoding; the other two were written by `CallWriter`.
    const std::vector<std::string> arguments = {written.blockBytes(), written.parametersBytes(),
                                                ValueAmf::Encode(Value(signature))};
    RemotingHandlers handlers{Deliver(successCallback), Deliver(failCallback), nullptr};
    if (callFailedCallback) {
        handlers.failure = [callFailedCallback](const RemotingStatus& status) {
            FunctionUtil::CallWithOptionalArgs(callFailedCallback, ConnectionError(status));
        };
    }
    mConnection->callWritten(method, std::move(handlers), arguments);
}

Value AMFManager::LogRecord(const std::string& logString, bool isError) {
    const auto& session = SessionData::Get();
    return Value::BagOf({{"logString", logString},
                         {"isError", isError},
                         {"appVersion", session.appVersion()},
                         {"platform", Config::Platform},
                         {"userPlatform", session.platform()}});
}

void AMFManager::serverLog(const std::string& logString, bool isError) {
    platform::Runtime::diagnostics().trace(logString);
    // A nested report skips only the send: it is still traced, and if it is an error it still
    // reaches the switch-off below.
    if (!mLogging) {
        Flag logging(mLogging);
        try {
            call("Comm.clientLog", LogRecord(logString, isError), nullptr, nullptr, true);
        } catch (const platform::amf::AmfError& e) {
            // A record that cannot travel must not end the report that it logs.
            platform::Runtime::diagnostics().trace(std::string("Server log record not sent: ") +
                                                   e.what());
        }
    }
    // This follows the send because `call` returns at once when the gateway is disabled.
    if (isError) {
        setEnabled(false);
        if (mConnection) mConnection->close();
    }
}

void AMFManager::setEnabled(bool on) {
    mEnabled = on;
    // The callback is made anew for the removal, which relies on two callbacks of the same object
    // and method comparing equal. Switching on does not add it back; `reset` does.
    if (!on) ErrorManager::Get().removeLogErrorCallback(logCallback());
}

void AMFManager::reset() {
    // The next `connect` then makes a new connection, with its listener and time limit set again.
    mConnection.reset();
    mEnabled = true;
    mFailureCallbackList.clear();
    auto& errors = ErrorManager::Get();
    // Listed once, whether or not the error manager was reset first.
    errors.removeLogErrorCallback(logCallback());
    errors.addLogErrorCallback(logCallback());
}

void AMFManager::onConnectionStatus(const RemotingStatus& status) {
    if (status.level != RemotingStatus::kLevelError) return;
    if (Debug::DevMode() || Config::IsLocal) {
        platform::Runtime::diagnostics().trace("[ERROR] Connection " + status.details + " " +
                                               status.description);
    }
    mFailureCallbackList.callWithContext(ConnectionError(status));
}

Value AMFManager::ConnectionError(const RemotingStatus& status) {
    return status.reportsFailedCall()
               ? Value::BagOf({{"errorCode", static_cast<double>(CommUtil::ERROR_LOST_CONNECTION)}})
               : Value::NewBag();
}

}  // namespace tulvane
