/*
 * Binds a borrowed server to a free port and runs its accept loop on thread_; the server must
 * outlive stop(), which uses it through server_.
 */
#include "support/loopback/LoopbackListener.h"

#include <httplib.h>

#include <stdexcept>

namespace tulvane::loopback {

LoopbackListener::~LoopbackListener() {
    stop();
}

int LoopbackListener::start(httplib::Server& server, const std::function<void()>& widen,
                            const std::string& what) {
    server_ = &server;
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error(what + ": no port on 127.0.0.1");
    if (widen) widen();
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Set however listening ends, so the wait in start() also finishes when the server never
        // comes up.
        listenEnded_ = true;
    });
    // stop() only works on a running server, so be sure it runs before handing out.
    while (!server.is_running() && !listenEnded_) std::this_thread::yield();
    if (!server.is_running()) {
        thread_.join();
        throw std::runtime_error(what + ": could not listen on 127.0.0.1");
    }
    return port;
}

void LoopbackListener::stop() {
    // A joined or never started thread is not joinable, which makes repeated stops harmless.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

}  // namespace tulvane::loopback
