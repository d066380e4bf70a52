#pragma once

#include <cstdint>
#include <vector>

#include "platform/amf/AmfHeader.h"
#include "platform/amf/AmfMessage.h"

namespace tulvane::platform::amf {

// A remoting packet: the AMF 0 envelope of headers and messages.
struct AmfPacket {
    std::uint16_t version = 3;
    std::vector<AmfHeader> headers;
    std::vector<AmfMessage> messages;

    friend bool operator==(const AmfPacket& a, const AmfPacket& b) noexcept {
        return a.version == b.version && a.headers == b.headers && a.messages == b.messages;
    }
};

}  // namespace tulvane::platform::amf
