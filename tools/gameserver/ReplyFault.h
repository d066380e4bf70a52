#pragma once

#include <chrono>
#include <cstdint>

namespace tulvane::gameserver {

// A way for the reply to a call to go wrong. The call itself is handled as usual (what
// it stores stays stored) and only its reply misbehaves, except when the call is lost
// or stalled.
struct ReplyFault {
    enum class Kind : std::uint8_t {
        // The connection closes before any answer body arrives.
        Drop,
        // The connection closes before the call is handled: nothing of it is applied.
        Lose,
        // The reply waits this long (or until released, or the server stops, which
        // drops it).
        Delay,
        // A 200 answer whose body is a cut-off packet.
        Corrupt,
        // The call waits unhandled this long (or until released, or the server stops),
        // then the connection closes: nothing of it is applied.
        Stall,
    };

    Kind kind = Kind::Drop;
    std::chrono::milliseconds delay{0};

    static ReplyFault Dropped() { return {Kind::Drop, {}}; }
    static ReplyFault Lost() { return {Kind::Lose, {}}; }
    static ReplyFault Delayed(std::chrono::milliseconds wait) { return {Kind::Delay, wait}; }
    static ReplyFault Corrupted() { return {Kind::Corrupt, {}}; }
    static ReplyFault Stalled(std::chrono::milliseconds wait) { return {Kind::Stall, wait}; }
};

}  // namespace tulvane::gameserver
