#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/amf/AmfValue.h"

#include "support/loopback/LoopbackListener.h"

namespace httplib {
class Server;
}  // namespace httplib

namespace tulvane::loopback {

// A remoting gateway on 127.0.0.1 for tests, on a port the system picks, answering
// from its own thread. Every POST to "/gateway" whose body is a remoting packet of one
// call is recorded and answered by the handler (by default: the result null); any
// other request gets 400 and is not recorded. Stopping (or destroying) the gateway
// wakes delayed answers, which then end without a body, and joins the thread.
class LoopbackGateway {
public:
    struct Call {
        std::string method;
        std::string responseUri;
        std::string contentType;
        std::vector<platform::amf::AmfValue> arguments;
    };

    // What the gateway sends back for one call.
    struct Reply {
        enum class Kind { Result, Fault, HttpStatus, Bytes };
        Kind kind = Kind::Result;
        platform::amf::AmfValue body = platform::amf::AmfValue::Null();
        int status = 200;
        std::string bytes;
        std::chrono::milliseconds delay{0};

        static Reply Result(platform::amf::AmfValue value);
        // A remote fault {code, description, level: "error"}.
        static Reply Fault(const std::string& code, const std::string& description);
        // This status with a short text body.
        static Reply Status(int status);
        // These bytes as the body, with status 200.
        static Reply Raw(std::string bytes);
        Reply after(std::chrono::milliseconds wait) &&;
    };

    using Handler = std::function<Reply(const Call&)>;

    LoopbackGateway();
    ~LoopbackGateway();
    LoopbackGateway(const LoopbackGateway&) = delete;
    LoopbackGateway& operator=(const LoopbackGateway&) = delete;

    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/gateway".
    std::string url() const;

    // Runs on the gateway's thread, one call at a time.
    void setHandler(Handler handler);
    std::vector<Call> calls() const;
    std::size_t callCount() const;
    // The methods of the recorded calls, in arrival order.
    std::vector<std::string> methods() const;

    // The reply packet for a call: its response uri with "/onResult" or "/onStatus".
    static std::string EncodeReply(const std::string& responseUri, const Reply& reply);

private:
    Reply answer(const std::string& body, const std::string& contentType, bool& recorded);
    // False when the gateway stopped during the wait.
    bool wait(std::chrono::milliseconds time);

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    LoopbackListener listener_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    Handler handler_;
    std::vector<Call> calls_;
};

}  // namespace tulvane::loopback
