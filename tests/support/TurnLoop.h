#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tulvane::platform {
class FakePlatform;
class HttpClient;
}  // namespace tulvane::platform

namespace tulvane::testing {

// Main-loop turns on the fake platform until a condition holds: the one loop that
// tests with network or worker activity share. A turn is a frame on the virtual clock
// (or, with `completionsOnly`, only the delivery of finished work); between turns it
// waits briefly for real activity: the HTTP client's, while it has calls in flight,
// else the next completion.
class TurnLoop {
public:
    explicit TurnLoop(platform::FakePlatform& platform) : platform_(platform) {}

    // Each turn a frame of this many virtual milliseconds (16 unless set).
    TurnLoop& frameMs(std::int64_t ms) {
        frameMs_ = ms;
        return *this;
    }
    // Each turn only delivers completions: no frame, the virtual clock stands still.
    TurnLoop& completionsOnly() {
        framed_ = false;
        return *this;
    }
    // Between turns, wait on this client's activity while it has calls in flight.
    TurnLoop& watching(platform::HttpClient& http) {
        http_ = &http;
        return *this;
    }
    // The longest waits between two turns: for network activity, for a completion.
    TurnLoop& waitingAtMost(std::chrono::milliseconds network,
                            std::chrono::milliseconds completion) {
        networkWait_ = network;
        completionWait_ = completion;
        return *this;
    }

    // Turns until done() holds after a turn, at most maxTurns; whether it came to hold.
    bool until(const std::function<bool()>& done, int maxTurns = 2000) const;
    // A fixed number of turns, to show that something does not happen.
    void turns(int count) const;
    // One turn and the wait after it.
    void turn() const;
    void idle() const;

private:
    void step() const;

    platform::FakePlatform& platform_;
    platform::HttpClient* http_ = nullptr;
    std::int64_t frameMs_ = 16;
    bool framed_ = true;
    std::chrono::milliseconds networkWait_{2};
    std::chrono::milliseconds completionWait_{2};
};

}  // namespace tulvane::testing
