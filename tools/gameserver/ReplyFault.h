#pragma once

#include <chrono>
#include <cstdint>

namespace tulvane::gameserver {

// A way for the reply to a call to go wrong. The call itself is handled as usual (what
// it stores stays stored); only its reply misbehaves.
struct ReplyFault {
    enum class Kind : std::uint8_t {
        // The connection closes before any answer body arrives.
        Drop,
        // The reply waits this long (or until released, or the server stops, which
        // drops it).
        Delay,
        // A 200 answer whose body is a cut-off packet.
        Corrupt,
    };

    Kind kind = Kind::Drop;
    std::chrono::milliseconds delay{0};

    static ReplyFault Dropped() { return {Kind::Drop, {}}; }
    static ReplyFault Delayed(std::chrono::milliseconds wait) { return {Kind::Delay, wait}; }
    static ReplyFault Corrupted() { return {Kind::Corrupt, {}}; }
};

}  // namespace tulvane::gameserver
