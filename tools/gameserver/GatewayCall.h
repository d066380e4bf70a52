#pragma once

#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// One remote call as it arrived: the method name, the address its answer goes to
// ("/<n>") and its arguments, decoded.
struct GatewayCall {
    std::string method;
    std::string responseUri;
    std::vector<Value> arguments;
};

}  // namespace tulvane::gameserver
