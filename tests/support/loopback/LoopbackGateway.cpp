/*
 * Answers AMF calls posted to "/gateway" and keeps a record of them. The POST route hands the body
 * to answer(), which decodes it, stores a Call, runs the handler and encodes its reply; the route
 * then waits out the delay and fills in the HTTP response. The server's side and the test threads
 * share the record, the handler and the stop flag, all guarded by mutex_.
 */
#include "support/loopback/LoopbackGateway.h"

#include <httplib.h>

#include <stdexcept>
#include <utility>

#include "platform/amf/AmfError.h"
#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfMessage.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketCodec.h"
#include "support/loopback/WideBacklogServer.h"

namespace tulvane::loopback {

using platform::amf::AmfValue;

LoopbackGateway::Reply LoopbackGateway::Reply::Result(AmfValue value) {
    Reply reply;
    reply.body = std::move(value);
    return reply;
}

LoopbackGateway::Reply LoopbackGateway::Reply::Fault(const std::string& code,
                                                     const std::string& description) {
    Reply reply;
    reply.kind = Kind::Fault;
    reply.body = AmfValue::Object(platform::amf::AmfObject::Anonymous({
        {"code", AmfValue::String(code)},
        {"description", AmfValue::String(description)},
        {"level", AmfValue::String("error")},
    }));
    return reply;
}

LoopbackGateway::Reply LoopbackGateway::Reply::Status(int status) {
    Reply reply;
    reply.kind = Kind::HttpStatus;
    reply.status = status;
    return reply;
}

LoopbackGateway::Reply LoopbackGateway::Reply::Raw(std::string bytes) {
    Reply reply;
    reply.kind = Kind::Bytes;
    reply.bytes = std::move(bytes);
    return reply;
}

// Takes an rvalue so that it chains onto a factory, as in Reply::Status(503).after(wait); the
// reply is moved on, not copied.
LoopbackGateway::Reply LoopbackGateway::Reply::after(std::chrono::milliseconds wait) && {
    delay = wait;
    return std::move(*this);
}

LoopbackGateway::LoopbackGateway() {
    auto server = std::make_unique<WideBacklogServer<httplib::Server>>();
    // Keeps the derived type for the start callback, because server_ knows its object only as
    // httplib::Server, which has no widenBacklog().
    auto* wide = server.get();
    server_ = std::move(server);
    // One request per connection, so no idle kept-alive connection occupies the server between
    // calls.
    server_->set_keep_alive_max_count(1);
    server_->Post("/gateway", [this](const httplib::Request& req, httplib::Response& res) {
        bool recorded = false;
        const Reply reply = answer(req.body, req.get_header_value("Content-Type"), recorded);
        // answer() returns a default Reply for a refused body, which looks like an ordinary
        // result, so only the flag tells the two apart.
        if (!recorded) {
            res.status = 400;
            res.set_content("not a remoting call", "text/plain");
            return;
        }
        if (reply.delay.count() > 0 && !wait(reply.delay)) return;
        if (reply.kind == Reply::Kind::HttpStatus) {
            res.status = reply.status;
            res.set_content("refused", "text/plain");
            return;
        }
        res.status = 200;
        res.set_content(reply.bytes, "application/x-amf");
    });
    // Comes last, when the route is in place, because requests can arrive as soon as the server
    // listens.
    port_ = listener_.start(
        *server_, [wide] { wide->widenBacklog(); }, "loopback gateway");
}

LoopbackGateway::~LoopbackGateway() {
    stop();
}

void LoopbackGateway::stop() {
    {
        // Setting the flag under the lock keeps a waiter from testing it, missing the notification
        // and then sleeping out its whole delay.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // Joins the thread, so delayed answers must be woken first and the lock released, which they
    // need to leave their wait.
    listener_.stop();
}

std::string LoopbackGateway::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/gateway";
}

void LoopbackGateway::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<LoopbackGateway::Call> LoopbackGateway::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t LoopbackGateway::callCount() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

std::vector<std::string> LoopbackGateway::methods() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Call& call : calls_) out.push_back(call.method);
    return out;
}

std::string LoopbackGateway::EncodeReply(const std::string& responseUri, const Reply& reply) {
    // Only a Fault picks "/onStatus": for the response uri "/1" a fault goes to "/1/onStatus", a
    // result to "/1/onResult".
    const char* suffix = reply.kind == Reply::Kind::Fault ? "/onStatus" : "/onResult";
    platform::amf::AmfPacket packet;
    packet.messages.push_back(
        platform::amf::AmfMessage::Answer(responseUri + suffix, "null", reply.body));
    return platform::amf::AmfPacketCodec::Encode(packet);
}

LoopbackGateway::Reply LoopbackGateway::answer(const std::string& body,
                                               const std::string& contentType, bool& recorded) {
    Call call;
    try {
        platform::amf::AmfPacket packet = platform::amf::AmfPacketCodec::Decode(body);
        // An empty packet, a batch of several messages or a message without arguments leaves
        // recorded false and so ends in a 400.
        if (packet.messages.size() != 1 || !packet.messages.front().arguments()) return {};
        platform::amf::AmfMessage& message = packet.messages.front();
        call.method = message.targetUri;
        call.responseUri = message.responseUri;
        call.arguments = std::move(*message.arguments());
    } catch (const platform::amf::AmfError&) {
        return {};
    }
    call.contentType = contentType;
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        // The copy lets the handler run without mutex_, so it may itself call calls() or
        // setHandler() without a deadlock. The current call is already in the record by then.
        handler = handler_;
    }
    recorded = true;
    Reply reply = handler ? handler(call) : Reply::Result(AmfValue::Null());
    // Bytes replies bring their own body and HttpStatus replies need none, so only these two kinds
    // are encoded.
    if (reply.kind == Reply::Kind::Result || reply.kind == Reply::Kind::Fault)
        reply.bytes = EncodeReply(call.responseUri, reply);
    return reply;
}

bool LoopbackGateway::wait(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value: true when stopping, even if that was set before the
    // wait, and false when the time ran out.
    return !stopped_.wait_for(lock, time, [this] { return stopping_; });
}

}  // namespace tulvane::loopback
