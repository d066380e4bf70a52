// Feeds arbitrary bytes to both AMF readers. A refusal must be an AmfError; anything
// accepted must write back without error and read back equal, and writing must be
// deterministic. Any other exception, a sanitizer report or a trap is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfPacketCodec.h"

using namespace tulvane::platform::amf;

namespace {

AmfLimits FuzzLimits() {
    // Small enough that inputs multiplied by references stay quick to refuse.
    AmfLimits limits;
    limits.maxValues = 1 << 16;
    limits.maxTextBytes = 1 << 20;
    return limits;
}

void CheckValue(std::string_view bytes, const AmfLimits& limits) {
    AmfValue value;
    try {
        value = AmfDecoder::Decode(bytes, limits);
    } catch (const AmfError&) {
        return;
    }
    std::string written = AmfEncoder::Encode(value);
    AmfValue back = AmfDecoder::Decode(written);
    if (!(back == value) || AmfEncoder::Encode(back) != written) __builtin_trap();
}

void CheckPacket(std::string_view bytes, const AmfLimits& limits) {
    AmfPacket packet;
    try {
        packet = AmfPacketCodec::Decode(bytes, limits);
    } catch (const AmfError&) {
        return;
    }
    std::string written = AmfPacketCodec::Encode(packet);
    AmfPacket back = AmfPacketCodec::Decode(written);
    if (!(back == packet) || AmfPacketCodec::Encode(back) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const AmfLimits limits = FuzzLimits();
    CheckValue(bytes, limits);
    CheckPacket(bytes, limits);
    return 0;
}
