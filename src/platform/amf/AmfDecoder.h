#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf {

// Reads one AMF 3 value from outside input with its own string, traits and object
// reference tables. Every length, count and reference index is checked, texts must be
// UTF-8, nesting and the amount produced are bounded by the limits; anything else is an
// AmfError, never a crash. XML, vectors, dictionaries and externalizable objects are
// refused. A reference to an earlier object decodes to a copy of it (values own their
// children); a reference to an object that is still being read (a cycle) is refused.
class AmfDecoder {
public:
    // One value that must take the whole input.
    static AmfValue Decode(std::string_view bytes, const AmfLimits& limits = {});
    // One value at the reader's position; the reader ends up just after it.
    static AmfValue DecodeFrom(AmfReader& reader);

private:
    struct Traits {
        std::string_view className;
        bool dynamic = false;
        std::vector<std::string_view> sealedNames;
    };
    struct TableEntry {
        std::size_t offset;  // where the value's marker lies
        std::uint8_t marker;
        bool complete;
    };

    explicit AmfDecoder(AmfReader& reader) : in_(reader) {}

    AmfValue readValue(std::size_t depth);
    AmfValue readMarkedValue(std::size_t depth);
    std::string_view readStringView();
    std::string readString();
    std::int32_t readInteger();
    AmfValue readDate(std::size_t markerOffset, std::size_t depth);
    AmfValue readByteArray(std::size_t markerOffset, std::size_t depth);
    AmfValue readArray(std::size_t markerOffset, std::size_t depth);
    AmfValue readObject(std::size_t markerOffset, std::size_t depth);
    Traits readInlineTraits(std::uint32_t header);
    void readDynamicMembers(std::vector<AmfMember>& members, std::size_t depth);
    AmfValue readReference(std::uint32_t header, std::uint8_t marker, std::size_t depth);
    std::size_t enterTable(std::size_t markerOffset, std::uint8_t marker);
    void enterDepth(std::size_t depth) const;

    AmfReader& in_;
    std::vector<std::string_view> strings_;
    std::vector<Traits> traits_;
    std::vector<TableEntry> objects_;
    // Members of the objects being read, innermost last: each list is gathered here and
    // moved into a vector of its exact size, so member lists never grow step by step.
    std::vector<AmfMember> pending_;
    // Above zero while a referenced object is read again: the tables are complete for
    // everything inside it, so nothing is entered twice.
    int replaying_ = 0;
};

}  // namespace tulvane::platform::amf
