#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// A value in its guarded wire form: its JSON text with a code and the MD5 of the code
// followed by the text. No key is involved, so it shows only that a text arrived as it
// was made, never who made it: what the server stores is checked on its own.
class GuardedValue {
public:
    // 32 lower-case hexadecimal digits.
    static std::string Digest(std::string_view code, std::string_view text);

    // True when the action carries its value guarded (`hashedValue`) rather than plain.
    static bool IsCarriedBy(const Value& action);
    // The value of a guarded write (`hashedValue`, `hashCode`, `hash`), or nothing when
    // a member is missing or not a text, the digest does not match, or the text is not
    // strict JSON.
    static std::optional<Value> Open(const Value& action);

    // The reply entry of a guarded read for the client's nonce:
    // {hashedData: the value's JSON text, hash: Digest(nonce, hashedData)}.
    static Value ReadAnswer(std::string_view nonce, const Value& value);
};

}  // namespace tulvane::gameserver
