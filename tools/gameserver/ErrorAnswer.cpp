/*
 * Builds refusals as nested maps and reads their code back, so callers can tell a refusal from a
 * result.
 */
#include "gameserver/ErrorAnswer.h"

namespace tulvane::gameserver {

Value ErrorAnswer::ErrorObject(int code, const std::string& text) {
    return Value::BagOf({{"errorCode", code}, {"errorText", text}});
}

Value ErrorAnswer::Of(int code, const std::string& text) {
    return Value::BagOf({{"error", ErrorObject(code, text)}});
}

int ErrorAnswer::CodeOf(const Value& answer) {
    const Value& code = answer["error"]["errorCode"];
    // An errorCode held as text also reads as 0.
    return code.isNumber() ? static_cast<int>(code.asNumber()) : 0;
}

}  // namespace tulvane::gameserver
