#pragma once

#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// The signature of a gateway call: the MD5 digest of the signing key's text followed by
// the JSON text of the session block as the server decoded it. The JSON writer is the
// client's own, so both ends compute over the same text.
class CallSignature {
public:
    static std::string Of(std::string_view key, const Value& block);
    // Compares in constant time; false for a block that cannot be written as JSON.
    static bool Matches(std::string_view key, const Value& block, std::string_view signature);
};

}  // namespace tulvane::gameserver
