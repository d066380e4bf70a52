#pragma once

#include <functional>

#include "platform/amf/AmfValue.h"

namespace tulvane::platform::remoting {

// Where the answer to one remote call goes: `result` gets the answer (any value, null
// included), `fault` the remote fault object ({code, description, level}). Either may
// be empty, and then that answer is dropped.
struct RemotingHandlers {
    std::function<void(amf::AmfValue)> result;
    std::function<void(amf::AmfValue)> fault;
};

}  // namespace tulvane::platform::remoting
