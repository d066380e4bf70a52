/*
 * Forwards each POST to the server on loopback and files its body under the remote method it
 * calls. Recording comes before forwarding, so a request is kept even when the server gives no
 * answer. Handlers run on the HTTP library's threads while a test reads, so both take the mutex.
 */
#include "e2e/RecordingProxy.h"

#include <httplib.h>

#include <stdexcept>

#include "platform/amf/AmfError.h"
#include "platform/amf/AmfPacketCodec.h"

namespace tulvane::testing {

namespace {

// The first message names the whole request. An undecodable or empty packet yields "", and is
// still recorded and forwarded.
std::string MethodOf(const std::string& body) {
    try {
        const auto packet = platform::amf::AmfPacketCodec::Decode(body);
        return packet.messages.empty() ? std::string() : packet.messages.front().targetUri;
    } catch (const platform::amf::AmfError&) {
        return {};
    }
}

}  // namespace

RecordingProxy::RecordingProxy(int serverPort, std::string path)
    : mServerPort(serverPort), mPath(std::move(path)), mProxy(std::make_unique<httplib::Server>()) {
    // One request per connection, so that stopping waits on no kept-alive one.
    mProxy->set_keep_alive_max_count(1);
    mProxy->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        {
            // Released before forwarding, so a slow reply does not block requests().
            std::lock_guard lock(mMutex);
            mRequests.emplace_back(MethodOf(req.body), req.body);
        }
        httplib::Client server("127.0.0.1", mServerPort);
        auto answer = server.Post(mPath, req.body, req.get_header_value("Content-Type"));
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        res.set_content(answer->body, answer->get_header_value("Content-Type"));
    });
    // Binding first makes the port known to url(), and a failure throws before a thread exists.
    mPort = mProxy->bind_to_any_port("127.0.0.1");
    if (mPort <= 0) throw std::runtime_error("proxy: cannot listen on 127.0.0.1");
    mThread = std::thread([this] { mProxy->listen_after_bind(); });
    while (!mProxy->is_running()) std::this_thread::yield();
}

RecordingProxy::~RecordingProxy() {
    // Ends the listening loop; without it the join would wait forever.
    mProxy->stop();
    if (mThread.joinable()) mThread.join();
}

std::string RecordingProxy::url() const {
    return "http://127.0.0.1:" + std::to_string(mPort) + mPath;
}

std::vector<std::string> RecordingProxy::requests(const std::string& method) const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> out;
    for (const auto& [called, body] : mRequests) {
        if (called == method) out.push_back(body);
    }
    return out;
}

}  // namespace tulvane::testing
