#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "gameserver/ReplyFault.h"

namespace tulvane::gameserver {

// Faults waiting for the next replies of each method, one fault per reply, and the
// replies being held back by a delay. Used by the server's threads and a test's at
// once.
class ReplyFaults {
public:
    void add(const std::string& method, ReplyFault fault);
    // The fault for this reply of the method, taken off its queue.
    std::optional<ReplyFault> take(const std::string& method);
    void clear();

    // Holds a reply (or a stalled call) back for the delay. True when it should then go out; false
    // when the server stopped meanwhile.
    bool hold(std::chrono::milliseconds delay);
    // Waits (at most the timeout) until this many replies are held at once.
    bool waitForHeld(std::size_t count, std::chrono::milliseconds timeout);
    // Lets every reply held now go out at once.
    void release();

    // Held replies end and new ones are not held while stopped.
    void stop();
    void resume();

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<std::string, std::deque<ReplyFault>> mQueues;
    std::size_t mHeld = 0;
    std::uint64_t mReleases = 0;
    bool mStopped = false;
};

}  // namespace tulvane::gameserver
