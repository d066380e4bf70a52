#pragma once

#include <functional>

#include "platform/amf/AmfValue.h"
#include "platform/remoting/RemotingStatus.h"

namespace tulvane::platform::remoting {

// Where the answer to one remote call goes: `result` gets the answer (any value, null
// included), `fault` the remote fault object ({code, description, level}), `failure`
// the status of the call's own failure (no answer at all, or one that is not a reply
// to it). Any may be empty, and then that outcome is dropped.
struct RemotingHandlers {
    std::function<void(amf::AmfValue)> result;
    std::function<void(amf::AmfValue)> fault;
    std::function<void(const RemotingStatus&)> failure;
};

}  // namespace tulvane::platform::remoting
