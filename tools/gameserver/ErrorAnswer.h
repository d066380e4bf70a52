#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// The server's refusals as the client reads them: `{error: {errorCode, errorText}}`,
// delivered as a normal answer, not as a remote fault.
class ErrorAnswer {
public:
    static Value ErrorObject(int code, const std::string& text);
    static Value Of(int code, const std::string& text);
    // The code of an answer made by Of(); 0 for any other answer.
    static int CodeOf(const Value& answer);
};

}  // namespace tulvane::gameserver
