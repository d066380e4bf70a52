/*
 * Sends remote calls as AMF packets over HTTP POST and hands each reply to the handlers of its
 * call. A call waits in pending_ under its own key until the answer or the deadline takes it out,
 * whichever comes first, so only one of them reaches the handlers. Closing moves the open requests
 * to abandoned_, where their answers are swallowed.
 */
#include "platform/remoting/RemotingClient.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfMessage.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketCodec.h"

namespace tulvane::platform::remoting {

RemotingClient::RemotingClient(HttpClient& http, TimerService& timers)
    : http_(http), timers_(timers) {}

// The callbacks of requests and timers hold this object, so all of them are stopped, those left
// over from close included.
RemotingClient::~RemotingClient() {
    stopDeadlines();
    for (const auto& [key, call] : pending_) http_.cancel(call.request);
    for (const auto& [key, request] : abandoned_) http_.cancel(request);
}

// Response numbers start again at "/1", but lastKey_ runs on, so a late answer from an earlier
// connection cannot match a new call.
void RemotingClient::connect(std::string url) {
    url_ = std::move(url);
    connected_ = true;
    callCount_ = 0;
}

// The requests are not cancelled and run to their end; onAnswer then drops the answers. No handler
// hears of the close.
void RemotingClient::close() {
    connected_ = false;
    // What is dropped cannot fail any more.
    stopDeadlines();
    for (const auto& [key, call] : pending_) abandoned_.emplace(key, call.request);
    pending_.clear();
}

bool RemotingClient::call(const std::string& method, RemotingHandlers handlers,
                          std::vector<amf::AmfValue> arguments) {
    if (!connected_) return false;
    std::vector<std::string> written;
    written.reserve(arguments.size());
    for (const amf::AmfValue& argument : arguments)
        written.push_back(amf::AmfEncoder::Encode(argument));
    return callWritten(method, std::move(handlers), written);
}

// False means that nothing was sent and no handler will run. The third call after connect gets
// "/3" and expects its reply at "/3/onResult" or "/3/onStatus".
bool RemotingClient::callWritten(const std::string& method, RemotingHandlers handlers,
                                 const std::vector<std::string>& writtenArguments) {
    if (!connected_) return false;
    std::string responseUri = "/" + std::to_string(callCount_ + 1);
    std::string body = amf::AmfPacketCodec::EncodeCall(method, responseUri, writtenArguments);
    // Counted only after encoding, so a call whose encoding throws uses up no number.
    ++callCount_;
    const std::uint64_t key = ++lastKey_;
    const HttpClient::Id request =
        http_.send(requestFor(std::move(body)),
                   [this, key](HttpResponse response) { onAnswer(key, std::move(response)); });
    // The timer takes an int, so the timeout is held between 1 and INT_MAX: 0 ms becomes 1.
    const auto limit =
        static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout_.count(), 1, INT_MAX));
    const TimerService::Id deadline = timers_.start(
        limit, [this, key] { onDeadline(key); }, 1);
    pending_.emplace(key, Pending{request, std::move(responseUri), std::move(handlers), deadline});
    return true;
}

void RemotingClient::stopDeadlines() {
    for (auto& [key, call] : pending_) {
        if (call.deadline != 0) timers_.stop(call.deadline);
        call.deadline = 0;
    }
}

HttpRequest RemotingClient::requestFor(std::string body) const {
    HttpRequest request = HttpRequest::Post(url_, std::move(body), kContentType);
    request.connectTimeoutMs = static_cast<long>(timeout_.count());
    request.totalTimeoutMs = static_cast<long>(timeout_.count());
    // The signed call goes to the configured gateway or nowhere.
    request.maxRedirects = 0;
    request.maxBodyBytes = amf::AmfLimits{}.maxInputBytes;
    return request;
}

// The call is moved out of pending_ before its handlers run, so a handler may start new calls or
// close the client without disturbing this one.
void RemotingClient::onAnswer(std::uint64_t key, HttpResponse response) {
    if (abandoned_.erase(key) != 0) return;
    auto it = pending_.find(key);
    if (it == pending_.end()) return;
    Pending call = std::move(it->second);
    pending_.erase(it);
    if (call.deadline != 0) timers_.stop(call.deadline);
    // Nothing of this client is touched after the handler or listener ran: either may
    // close or destroy it.
    deliver(call, response);
}

void RemotingClient::onDeadline(std::uint64_t key) {
    auto it = pending_.find(key);
    if (it == pending_.end()) return;
    Pending call = std::move(it->second);
    pending_.erase(it);
    // An answer that comes after all must not reach the handlers of a failed call.
    http_.cancel(call.request);
    fail(call, RemotingStatus::kCallFailed,
         "no answer within " + std::to_string(timeout_.count()) + " ms from " + url_);
}

// Ends in one handler of the call or in fail. TooLarge is tested first because it is also not ok
// and would otherwise be reported as kCallFailed.
void RemotingClient::deliver(Pending& call, HttpResponse& response) {
    if (response.failure == HttpFailure::TooLarge) {
        fail(call, RemotingStatus::kBadReply, "the answer is larger than a reply may be");
        return;
    }
    // Only 200 carries a reply. A 204 is ok for the HTTP client and has no error text, so the
    // message is built here.
    if (!response.ok() || response.status != 200) {
        fail(call, RemotingStatus::kCallFailed,
             response.ok() ? "HTTP " + std::to_string(response.status) + " for " + url_
                           : response.error);
        return;
    }
    amf::AmfPacket packet;
    try {
        packet = amf::AmfPacketCodec::Decode(response.body);
    } catch (const amf::AmfError& e) {
        fail(call, RemotingStatus::kBadReply,
             std::string("the answer is not a remoting packet: ") + e.what());
        return;
    }
    if (packet.messages.size() != 1 ||
        packet.messages.front().form != amf::AmfMessage::BodyForm::Value) {
        fail(call, RemotingStatus::kBadReply, "the answer is not one reply message");
        return;
    }
    amf::AmfMessage& reply = packet.messages.front();
    // For call "/3" only "/3/onResult" and "/3/onStatus" are accepted. A fault sent by the server
    // goes to the fault handler alone, not to the status listener.
    if (reply.targetUri == call.responseUri + "/onResult") {
        if (call.handlers.result) call.handlers.result(std::move(reply.body));
    } else if (reply.targetUri == call.responseUri + "/onStatus") {
        if (call.handlers.fault) call.handlers.fault(std::move(reply.body));
    } else {
        fail(call, RemotingStatus::kBadReply, "the answer is addressed to another call");
    }
}

// The listener hears of the failure before the call's own handler. The call belongs to the
// caller's stack, not to pending_, so its handler can still run after the listener has ended this
// client.
void RemotingClient::fail(Pending& call, const std::string& code, const std::string& description) {
    const RemotingStatus status{RemotingStatus::kLevelError, code, description, url_};
    // A copy: the listener may replace itself or end this client.
    const StatusListener listener = statusListener_;
    if (listener) listener(status);
    if (call.handlers.failure) call.handlers.failure(status);
}

}  // namespace tulvane::platform::remoting
