#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfStringTable.h"
#include "platform/amf/AmfValue.h"
#include "platform/amf/AmfWriter.h"

namespace tulvane::platform::amf {

class AmfArray;
class AmfObject;

// Writes one AMF 3 value with its own string and traits reference tables. The output
// depends only on the value (members in their order, repeated texts and traits by
// reference), so equal values give equal bytes. Every object and array is written in
// full: values own their children, so there is nothing to share by object reference.
// Refuses (AmfError) what the decoder would refuse or could not read back: texts that
// are not UTF-8, an empty dynamic member name, lengths beyond 29 bits, nesting deeper
// than `maxDepth`.
class AmfEncoder {
public:
    static std::string Encode(const AmfValue& value, std::size_t maxDepth = AmfLimits{}.maxDepth);
    static void EncodeInto(std::string& out, const AmfValue& value,
                           std::size_t maxDepth = AmfLimits{}.maxDepth);

private:
    AmfEncoder(std::string& out, std::size_t maxDepth) : out_(out), maxDepth_(maxDepth) {}

    void writeValue(const AmfValue& value, std::size_t depth);
    void writeString(std::string_view text);
    void writeMemberName(std::string_view name);
    void writeByteArray(const std::vector<std::uint8_t>& bytes);
    void writeArray(const AmfArray& array, std::size_t depth);
    void writeObject(const AmfObject& object, std::size_t depth);
    void writeObjectHeader(const AmfObject& object);
    std::uint32_t lengthField(std::size_t length, const char* what) const;

    AmfWriter out_;
    std::size_t maxDepth_;
    AmfStringTable strings_;
    // Objects whose traits were written inline, by traits index.
    std::vector<const AmfObject*> traits_;
};

}  // namespace tulvane::platform::amf
