#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tulvane::platform {

// Work finished on other threads (network, files, audio) comes back to the main
// thread through this queue; the main loop drains it once per turn.
class CompletionQueue {
public:
    // Any thread.
    void post(std::function<void()> completion);
    // Main thread: runs what was queued before the call, in order, each inside the
    // dispatch boundary. Returns how many ran.
    std::size_t drain();
    bool empty() const;
    // Main thread: waits until something is queued or the time is up.
    void waitFor(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace tulvane::platform
