/*
 * Computes a digest over a key and a block's JSON text, and checks a given signature by computing
 * it again.
 */
#include "gameserver/CallSignature.h"

#include <exception>

#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/runtime/Md5.h"

namespace tulvane::gameserver {

std::string CallSignature::Of(std::string_view key, const Value& block) {
    std::string message(key);
    CompatibilityUtil::AppendJSON(message, block);
    return platform::Md5::Hex(message);
}

bool CallSignature::Matches(std::string_view key, const Value& block, std::string_view signature) {
    std::string expected;
    try {
        expected = Of(key, block);
    } catch (const std::exception&) {
        // A block the JSON writer throws on counts as a mismatch, so the exception does not reach
        // the caller.
        return false;
    }
    if (expected.size() != signature.size()) return false;
    // Differences are gathered over the full length instead of stopping at the first, and a single
    // differing bit leaves the result nonzero.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ signature[i]);
    }
    return difference == 0;
}

}  // namespace tulvane::gameserver
