#pragma once

#include <string>
#include <string_view>

#include "gameserver/GatewayAnswer.h"
#include "gameserver/GatewayCall.h"
#include "platform/amf/AmfLimits.h"

namespace tulvane::gameserver {

// The remoting packets of the gateway. A request is a version 3 packet with exactly one
// message whose response uri is "/<n>"; its headers are not read. An answer is a packet
// of one message to "/<n>/onResult" (a result) or "/<n>/onStatus" (a fault object
// {code, description, level: "error"}), with the response uri "null".
class GatewayEnvelope {
public:
    // Throws platform::amf::AmfError for bytes that are not a packet, and
    // std::invalid_argument for a packet that is not a gateway call.
    static GatewayCall ReadCall(std::string_view bytes, const platform::amf::AmfLimits& limits);
    static std::string WriteAnswer(const std::string& responseUri, const GatewayAnswer& answer);

private:
    static bool IsResponseUri(std::string_view uri);
};

}  // namespace tulvane::gameserver
