#pragma once

#include <cstdint>
#include <string>

namespace tulvane::gameserver {

// A way for one action of a later batch to go wrong, so that tests can show how the
// client takes an action's error, a guarded answer that does not hold or a reply that
// leaves the action out.
struct ActionFault {
    enum class Kind : std::uint8_t {
        // The action is not applied; its entry is this error.
        Error,
        // The action is applied, and then one character of its answer's `hashedData`
        // changes, after the digest was taken.
        AlteredHashedData,
        // The action is applied, and its entry is left out of the reply.
        Omitted,
    };

    Kind kind = Kind::Error;
    int errorCode = 0;
    std::string errorText;

    static ActionFault Failed(int code, std::string text = "the server refused this action") {
        return {Kind::Error, code, std::move(text)};
    }
    static ActionFault AlteredHashedData() { return {Kind::AlteredHashedData, 0, {}}; }
    static ActionFault Omitted() { return {Kind::Omitted, 0, {}}; }
};

}  // namespace tulvane::gameserver
