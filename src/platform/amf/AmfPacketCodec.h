#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfPacket.h"

namespace tulvane::platform::amf {

class AmfReader;
class AmfWriter;

// Writes and reads remoting packets:
//   u16 version (0 or 3), u16 header count, headers, u16 message count, messages;
//   header: u16-length name, u8 must-understand, u32 length, value;
//   message: u16-length target uri, u16-length response uri, u32 length, body.
// Every value is AMF 0's switch marker followed by one AMF 3 value with its own
// reference tables; a call's body is an AMF 0 strict array of such values. The reader
// accepts the length 0xFFFFFFFF ("unknown") and otherwise requires the exact length.
class AmfPacketCodec {
public:
    static std::string Encode(const AmfPacket& packet, std::size_t maxDepth = AmfLimits{}.maxDepth);
    // The packet of one call (version 3, no headers) whose arguments are already
    // written, each as one AMF 3 value with its own reference tables: the bytes Encode
    // gives for AmfMessage::Call with the arguments those bytes stand for.
    static std::string EncodeCall(std::string_view targetUri, std::string_view responseUri,
                                  const std::vector<std::string>& writtenArguments);
    static AmfPacket Decode(std::string_view bytes, const AmfLimits& limits = {});

private:
    static void WriteUtf8(AmfWriter& out, std::string_view text, const char* what);
    static void WriteSwitched(std::string& out, const AmfValue& value, std::size_t maxDepth);
    static void WriteBody(std::string& out, const AmfMessage& message, std::size_t maxDepth);

    static std::string ReadUtf8(AmfReader& in);
    static AmfHeader ReadHeader(AmfReader& in);
    static AmfMessage ReadMessage(AmfReader& in);
    static AmfValue ReadSwitched(AmfReader& in);
    static void ReadBody(AmfReader& in, AmfMessage& message);
    static std::size_t ReadLength(AmfReader& in);
    static void CheckLength(AmfReader& in, std::size_t start, std::size_t length);
};

}  // namespace tulvane::platform::amf
