/*
 * Translates between packet bytes and the server's own call and answer types. ReadCall decodes the
 * bytes, then checks the packet's shape before it moves the parts out. GatewayHttp hands the
 * call's response uri back to WriteAnswer, which builds the answer's target by adding a suffix to
 * it.
 */
#include "gameserver/GatewayEnvelope.h"

#include <stdexcept>

#include "framework/comm/codec/ValueAmf.h"
#include "platform/amf/AmfPacketCodec.h"

namespace tulvane::gameserver {

using platform::amf::AmfMessage;
using platform::amf::AmfPacket;
using platform::amf::AmfPacketCodec;

namespace {

constexpr std::size_t kMaxCallNumberDigits = 10;

}  // namespace

GatewayCall GatewayEnvelope::ReadCall(std::string_view bytes,
                                      const platform::amf::AmfLimits& limits) {
    AmfPacket packet = AmfPacketCodec::Decode(bytes, limits);
    if (packet.version != 3) throw std::invalid_argument("not a version 3 packet");
    if (packet.messages.size() != 1) throw std::invalid_argument("not exactly one message");
    AmfMessage& message = packet.messages.front();
    if (!IsResponseUri(message.responseUri)) throw std::invalid_argument("bad response uri");
    GatewayCall call{std::move(message.targetUri), std::move(message.responseUri), {}};
    // A message without an argument list still makes a call, one with no arguments.
    if (auto* arguments = message.arguments()) {
        call.arguments.reserve(arguments->size());
        for (auto& argument : *arguments)
            call.arguments.push_back(ValueAmf::FromAmf(std::move(argument)));
    }
    return call;
}

std::string GatewayEnvelope::WriteAnswer(const std::string& responseUri,
                                         const GatewayAnswer& answer) {
    Value body = answer.result;
    // A fault object replaces the whole body, so a result set beside a fault is not sent.
    if (answer.fault) {
        body = Value::BagOf({{"code", answer.faultCode},
                             {"description", answer.faultDescription},
                             {"level", "error"}});
    }
    AmfPacket packet;
    packet.messages.push_back(AmfMessage::Answer(
        responseUri + (answer.fault ? "/onStatus" : "/onResult"), "null", ValueAmf::ToAmf(body)));
    return AmfPacketCodec::Encode(packet);
}

bool GatewayEnvelope::IsResponseUri(std::string_view uri) {
    // Lengths from 2 to 11 pass: "/" alone is refused, "/7" and "/1234567890" are accepted, and an
    // eleventh digit is refused.
    if (uri.size() < 2 || uri.size() > 1 + kMaxCallNumberDigits || uri[0] != '/') return false;
    for (char c : uri.substr(1)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace tulvane::gameserver
