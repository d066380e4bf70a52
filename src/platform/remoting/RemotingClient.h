#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"
#include "platform/remoting/RemotingHandlers.h"
#include "platform/remoting/RemotingStatus.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Timers.h"

namespace tulvane::platform::remoting {

// Remote calls to a gateway url, one HTTP POST ("application/x-amf") per call, each
// body a remoting packet of one message: the method name as target, "/<n>" as
// response uri (n counts the calls of this connection from 1) and the arguments as
// a list. The reply is one message "/<n>/onResult" (to the result handler) or
// "/<n>/onStatus" (to the fault handler).
//
// Everything runs on the thread that pumps the HttpClient; answers and status events
// arrive from its pump, never inside `call`. Any number of calls may be in flight;
// they are answered in whatever order the replies come. A call that fails is
// reported once, as a status event of level "error", and then to its own failure
// handler; its result and fault handlers never run.
//
// The client does not own its HttpClient or its timers, which must outlive it.
class RemotingClient {
public:
    using StatusListener = std::function<void(const RemotingStatus&)>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
    static inline const std::string kContentType = "application/x-amf";

    explicit RemotingClient(HttpClient& http, TimerService& timers = Runtime::timers());
    // Stops every call still in flight; none of their handlers or status events comes.
    ~RemotingClient();
    RemotingClient(const RemotingClient&) = delete;
    RemotingClient& operator=(const RemotingClient&) = delete;

    // Starts a connection to the url: later calls go there, counted again from 1.
    // Calls already in flight are answered as usual.
    void connect(std::string url);
    // Ends the connection: no call is sent until the next `connect`. Calls already
    // sent still reach the gateway (a last log record gets out), but their answers
    // and failures are dropped.
    void close();
    bool connected() const { return connected_; }
    const std::string& url() const { return url_; }

    // Sends one call; false, with nothing sent, when not connected. Throws
    // amf::AmfError, with nothing sent, for arguments that cannot be written (a text
    // that is not UTF-8, nesting too deep).
    bool call(const std::string& method, RemotingHandlers handlers,
              std::vector<amf::AmfValue> arguments);
    // The same with the arguments already written, each as one AMF 3 value with its
    // own reference tables (as amf::AmfEncoder::Encode writes it).
    bool callWritten(const std::string& method, RemotingHandlers handlers,
                     const std::vector<std::string>& writtenArguments);

    void setStatusListener(StatusListener listener) { statusListener_ = std::move(listener); }
    // How long one call may take, from sending to the end of its answer, before it
    // fails; counted on the timers' clock (the one the main loop runs on), and by the
    // transport as well. For calls sent from now on.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    // Calls sent on the current connection that have not been answered.
    std::size_t inFlight() const { return pending_.size(); }

private:
    struct Pending {
        HttpClient::Id request = 0;
        std::string responseUri;
        RemotingHandlers handlers;
        TimerService::Id deadline = 0;
    };

    HttpRequest requestFor(std::string body) const;
    void onAnswer(std::uint64_t key, HttpResponse response);
    void onDeadline(std::uint64_t key);
    void deliver(Pending& call, HttpResponse& response);
    // The status event, then the call's own failure handler; touches nothing of this
    // client after the listener ran.
    void fail(Pending& call, const std::string& code, const std::string& description);
    void stopDeadlines();

    HttpClient& http_;
    TimerService& timers_;
    std::string url_;
    bool connected_ = false;
    std::uint64_t callCount_ = 0;
    std::uint64_t lastKey_ = 0;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    StatusListener statusListener_;
    std::map<std::uint64_t, Pending> pending_;
    // Calls of a closed connection still travelling: key -> request.
    std::map<std::uint64_t, HttpClient::Id> abandoned_;
};

}  // namespace tulvane::platform::remoting
