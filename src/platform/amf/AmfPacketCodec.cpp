/*
 * Converts between AmfPacket and the bytes of a remoting packet: a version, then the counted
 * headers, then the counted messages. The envelope is AMF 0, and each value inside it is an AMF 3
 * value behind an AvmPlus marker, handed to AmfEncoder or AmfDecoder. Writing shares one output
 * string between the envelope writer and the value encoders, so lengths can be filled in after the
 * content. Reading passes one AmfReader through all steps, each starting where the last one
 * stopped. EncodeCall builds a packet with one call from arguments that are already encoded.
 */
#include "platform/amf/AmfPacketCodec.h"

#include <limits>

#include "platform/amf/Amf0Marker.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/Utf8.h"

namespace tulvane::platform::amf {

namespace {

// A length field with this value is accepted without a check; the end of the value is then known
// only from decoding it.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;

[[noreturn]] void Refuse(const std::string& message) {
    throw AmfError(message, 0);
}

bool KnownVersion(std::uint16_t version) {
    return version == 0 || version == 3;
}

// The count fields are 16 bits wide: 65535 passes, 65536 is refused instead of wrapping to 0.
std::uint16_t Count16(std::size_t count, const char* what) {
    if (count > std::numeric_limits<std::uint16_t>::max()) {
        Refuse(std::string("too many ") + what + " for one packet");
    }
    return static_cast<std::uint16_t>(count);
}

}  // namespace

std::string AmfPacketCodec::Encode(const AmfPacket& packet, std::size_t maxDepth) {
    if (!KnownVersion(packet.version)) Refuse("unknown packet version");
    std::string out;
    AmfWriter writer(out);
    writer.u16(packet.version);
    writer.u16(Count16(packet.headers.size(), "headers"));
    for (const AmfHeader& header : packet.headers) {
        WriteUtf8(writer, header.name, "header name");
        writer.u8(header.mustUnderstand ? 1 : 0);
        // The length is known only after the value is written, so four zero bytes hold its place.
        // With the field at 20 and the end at 34, the patched length is 34 - 20 - 4 = 10, since
        // the field does not count itself.
        std::size_t lengthAt = writer.size();
        writer.u32(0);
        WriteSwitched(out, header.value, maxDepth);
        writer.patchU32(lengthAt, static_cast<std::uint32_t>(writer.size() - lengthAt - 4));
    }
    writer.u16(Count16(packet.messages.size(), "messages"));
    for (const AmfMessage& message : packet.messages) {
        WriteUtf8(writer, message.targetUri, "target uri");
        WriteUtf8(writer, message.responseUri, "response uri");
        std::size_t lengthAt = writer.size();
        writer.u32(0);
        WriteBody(out, message, maxDepth);
        writer.patchU32(lengthAt, static_cast<std::uint32_t>(writer.size() - lengthAt - 4));
    }
    // This also covers the 32-bit casts of the lengths above: a part too long for its field makes
    // the whole packet too long, so a wrapped length is never returned.
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) Refuse("packet too large");
    return out;
}

// Each written argument must be one complete AMF 3 value, its marker included and with references
// only to itself, as AmfEncoder::Encode returns it. The bytes are copied in without a check.
std::string AmfPacketCodec::EncodeCall(std::string_view targetUri, std::string_view responseUri,
                                       const std::vector<std::string>& writtenArguments) {
    if (writtenArguments.size() > std::numeric_limits<std::uint32_t>::max())
        Refuse("too many arguments");
    std::size_t size = 16 + targetUri.size() + responseUri.size();
    for (const std::string& argument : writtenArguments) size += argument.size() + 1;
    std::string out;
    out.reserve(size);
    AmfWriter writer(out);
    writer.u16(3);
    writer.u16(0);  // headers
    writer.u16(1);  // messages
    WriteUtf8(writer, targetUri, "target uri");
    WriteUtf8(writer, responseUri, "response uri");
    const std::size_t lengthAt = writer.size();
    writer.u32(0);
    writer.u8(static_cast<std::uint8_t>(Amf0Marker::StrictArray));
    writer.u32(static_cast<std::uint32_t>(writtenArguments.size()));
    for (const std::string& argument : writtenArguments) {
        writer.u8(static_cast<std::uint8_t>(Amf0Marker::AvmPlus));
        writer.bytes(argument);
    }
    writer.patchU32(lengthAt, static_cast<std::uint32_t>(writer.size() - lengthAt - 4));
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) Refuse("packet too large");
    return out;
}

// The 16-bit length counts bytes, not characters. Both checks come before the length is written.
void AmfPacketCodec::WriteUtf8(AmfWriter& out, std::string_view text, const char* what) {
    if (text.size() > std::numeric_limits<std::uint16_t>::max()) {
        Refuse(std::string(what) + " too long");
    }
    if (!Utf8::IsValid(text)) Refuse(std::string(what) + " is not valid UTF-8");
    out.u16(static_cast<std::uint16_t>(text.size()));
    out.bytes(text);
}

// Each value gets its own encoder and so its own reference tables; a text repeated in two
// arguments is written in full in both.
void AmfPacketCodec::WriteSwitched(std::string& out, const AmfValue& value, std::size_t maxDepth) {
    out.push_back(static_cast<char>(Amf0Marker::AvmPlus));
    AmfEncoder::EncodeInto(out, value, maxDepth);
}

void AmfPacketCodec::WriteBody(std::string& out, const AmfMessage& message, std::size_t maxDepth) {
    if (message.form == AmfMessage::BodyForm::Value) {
        WriteSwitched(out, message.body, maxDepth);
        return;
    }
    const AmfArray* list = message.body.array();
    // A strict array has no place for named members, so they are refused rather than dropped. The
    // list is null when the body is not an array at all.
    if (!list || !list->associative.empty()) {
        Refuse("the arguments of a call must be a plain list");
    }
    if (list->dense.size() > std::numeric_limits<std::uint32_t>::max())
        Refuse("too many arguments");
    AmfWriter writer(out);
    writer.u8(static_cast<std::uint8_t>(Amf0Marker::StrictArray));
    writer.u32(static_cast<std::uint32_t>(list->dense.size()));
    for (const AmfValue& argument : list->dense) WriteSwitched(out, argument, maxDepth);
}

AmfPacket AmfPacketCodec::Decode(std::string_view bytes, const AmfLimits& limits) {
    AmfReader in(bytes, limits);
    AmfPacket packet;
    packet.version = in.u16();
    if (!KnownVersion(packet.version)) {
        // Goes back to the version field so that the error points there and not behind it.
        in.seek(0);
        in.fail("unknown packet version " + std::to_string(packet.version));
    }
    std::size_t headers = in.u16();
    // The count comes from the input, so it is checked before memory is reserved for it.
    in.checkCount(headers, "header");
    packet.headers.reserve(headers);
    for (std::size_t i = 0; i < headers; ++i) packet.headers.push_back(ReadHeader(in));
    std::size_t messages = in.u16();
    in.checkCount(messages, "message");
    packet.messages.reserve(messages);
    for (std::size_t i = 0; i < messages; ++i) packet.messages.push_back(ReadMessage(in));
    if (!in.atEnd()) in.fail("trailing bytes after the packet");
    return packet;
}

std::string AmfPacketCodec::ReadUtf8(AmfReader& in) {
    std::string_view text = in.utf8(in.u16());
    // The text is charged against the limits before it is copied out of the input.
    in.chargeText(text.size());
    return std::string(text);
}

std::size_t AmfPacketCodec::ReadLength(AmfReader& in) {
    std::uint32_t length = in.u32();
    if (length != kUnknownLength) in.checkCount(length, "byte");
    return length;
}

// The length is compared only after the value has been read and does not steer the decoder. With
// start 20 and the reader now at 30, only 10 or the unknown length passes.
void AmfPacketCodec::CheckLength(AmfReader& in, std::size_t start, std::size_t length) {
    if (length != kUnknownLength && in.offset() - start != length) {
        in.fail("value length " + std::to_string(length) + " does not match its content");
    }
}

AmfHeader AmfPacketCodec::ReadHeader(AmfReader& in) {
    AmfHeader header;
    header.name = ReadUtf8(in);
    std::uint8_t mustUnderstand = in.u8();
    // Only 0 and 1 are accepted, which are also the only values Encode writes.
    if (mustUnderstand > 1) in.fail("must-understand flag is neither 0 nor 1");
    header.mustUnderstand = mustUnderstand == 1;
    std::size_t length = ReadLength(in);
    std::size_t start = in.offset();
    header.value = ReadSwitched(in);
    CheckLength(in, start, length);
    return header;
}

AmfMessage AmfPacketCodec::ReadMessage(AmfReader& in) {
    AmfMessage message;
    message.targetUri = ReadUtf8(in);
    message.responseUri = ReadUtf8(in);
    std::size_t length = ReadLength(in);
    std::size_t start = in.offset();
    ReadBody(in, message);
    CheckLength(in, start, length);
    return message;
}

// DecodeFrom expects the AMF 3 marker next, so the AvmPlus byte must be consumed first. On a
// mismatch the reader steps back to make the error point to the wrong byte.
AmfValue AmfPacketCodec::ReadSwitched(AmfReader& in) {
    std::size_t at = in.offset();
    if (in.u8() != static_cast<std::uint8_t>(Amf0Marker::AvmPlus)) {
        in.seek(at);
        in.fail("expected an AMF 3 value");
    }
    return AmfDecoder::DecodeFrom(in);
}

void AmfPacketCodec::ReadBody(AmfReader& in, AmfMessage& message) {
    std::size_t at = in.offset();
    std::uint8_t marker = in.u8();
    if (marker == static_cast<std::uint8_t>(Amf0Marker::AvmPlus)) {
        message.body = AmfDecoder::DecodeFrom(in);
        // The form keeps its default, Value, even when the decoded value is itself an array.
        return;
    }
    if (marker != static_cast<std::uint8_t>(Amf0Marker::StrictArray)) {
        in.seek(at);
        in.fail("a body must be an AMF 3 value or a strict array of them");
    }
    std::size_t count = in.u32();
    in.checkCount(count, "argument");
    AmfArray arguments;
    arguments.dense.reserve(count);
    // Every argument needs its own AvmPlus marker and is decoded with fresh reference tables,
    // matching what WriteBody produces.
    for (std::size_t i = 0; i < count; ++i) arguments.dense.push_back(ReadSwitched(in));
    message.body = AmfValue::Array(std::move(arguments));
    message.form = AmfMessage::BodyForm::ArgumentList;
}

}  // namespace tulvane::platform::amf
