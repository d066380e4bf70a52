/*
 * Pairs a JSON text with the MD5 of a code and that text, in both directions: a guarded write has
 * its digest checked before its text is decoded, and a guarded read is encoded first and then
 * digested with the client's nonce.
 */
#include "gameserver/GuardedValue.h"

#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/runtime/Md5.h"

namespace tulvane::gameserver {

std::string GuardedValue::Digest(std::string_view code, std::string_view text) {
    std::string message(code);
    message.append(text);
    return platform::Md5::Hex(message);
}

bool GuardedValue::IsCarriedBy(const Value& action) {
    return action.has("hashedValue");
}

std::optional<Value> GuardedValue::Open(const Value& action) {
    const Value& text = action["hashedValue"];
    const Value& code = action["hashCode"];
    const Value& hash = action["hash"];
    if (!text.isText() || !code.isText() || !hash.isText()) return std::nullopt;
    // The digests are compared as texts, so a hash written in upper-case digits is refused.
    if (Digest(code.asText(), text.asText()) != hash.asText()) return std::nullopt;
    // Never the throwing decoder: its error reads the runtime's diagnostics, and this
    // runs on a worker thread of the server.
    return CompatibilityUtil::TryJSONDecode(text.asText(), true);
}

Value GuardedValue::ReadAnswer(std::string_view nonce, const Value& value) {
    std::string text = CompatibilityUtil::JSONEncode(value);
    // Taken before the text is moved into the bag below.
    std::string hash = Digest(nonce, text);
    return Value::BagOf({{"hashedData", std::move(text)}, {"hash", std::move(hash)}});
}

}  // namespace tulvane::gameserver
