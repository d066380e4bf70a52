#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

// What a call gets back: a result (any value, refusals included) or a remote fault.
struct GatewayAnswer {
    bool fault = false;
    Value result;
    std::string faultCode;
    std::string faultDescription;

    static GatewayAnswer Result(Value value) {
        return GatewayAnswer{false, std::move(value), {}, {}};
    }
    static GatewayAnswer Fault(std::string code, std::string description) {
        return GatewayAnswer{true, Value::Null(), std::move(code), std::move(description)};
    }
};

}  // namespace tulvane::gameserver
