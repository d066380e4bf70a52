#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace tulvane::loopback {

// Runs an HTTP server of the tests on 127.0.0.1 at a port the system picks, on a
// thread of its own.
class LoopbackListener {
public:
    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Binds, runs `widen` on the bound socket's server, listens, and returns the port
    // once the server runs. Throws naming `what` when it cannot.
    int start(httplib::Server& server, const std::function<void()>& widen, const std::string& what);
    // Ends listening and waits for the thread; nothing when it never started.
    void stop();

private:
    httplib::Server* server_ = nullptr;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
};

}  // namespace tulvane::loopback
