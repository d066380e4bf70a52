/*
 * Turns one AmfValue into AMF 3 bytes by walking it depth first: writeValue puts down a marker and
 * hands texts, byte arrays, arrays and objects to their own writers, which come back to writeValue
 * for the children. The string and traits tables fill up during that walk, so the order of writes
 * decides the reference numbers and must match the order in which a reader meets the same texts
 * and traits. Each EncodeInto call makes a new encoder, so no reference reaches from one value
 * into another.
 */
#include "platform/amf/AmfEncoder.h"

#include "platform/amf/Amf3Marker.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/Utf8.h"

namespace tulvane::platform::amf {

namespace {

constexpr std::uint32_t kMaxLength = (1u << 28) - 1;       // a length shifted left once
constexpr std::uint32_t kMaxTraitsIndex = (1u << 27) - 1;  // an index shifted left twice

[[noreturn]] void Refuse(const std::string& message) {
    throw AmfError(message, 0);
}

// Compares only what the traits carry, not the members' values. Order counts, since sealed values
// are written by position: names a, b and names b, a are different traits.
bool SameTraits(const AmfObject& a, const AmfObject& b) {
    if (a.className != b.className || a.dynamic != b.dynamic) return false;
    if (a.sealedMembers.size() != b.sealedMembers.size()) return false;
    for (std::size_t i = 0; i < a.sealedMembers.size(); ++i) {
        if (a.sealedMembers[i].name != b.sealedMembers[i].name) return false;
    }
    return true;
}

}  // namespace

std::string AmfEncoder::Encode(const AmfValue& value, std::size_t maxDepth) {
    std::string out;
    EncodeInto(out, value, maxDepth);
    return out;
}

void AmfEncoder::EncodeInto(std::string& out, const AmfValue& value, std::size_t maxDepth) {
    AmfEncoder encoder(out, maxDepth);
    encoder.writeValue(value, 0);
}

// The low bit 1 says that the content follows, where 0 would mean a reference: length 5 becomes
// 11. The limit keeps the result within 29 bits.
std::uint32_t AmfEncoder::lengthField(std::size_t length, const char* what) const {
    if (length > kMaxLength) Refuse(std::string(what) + " too long for AMF 3");
    return static_cast<std::uint32_t>(length) << 1 | 1;
}

void AmfEncoder::writeValue(const AmfValue& value, std::size_t depth) {
    using Kind = AmfValue::Kind;
    auto marker = [this](Amf3Marker m) { out_.u8(static_cast<std::uint8_t>(m)); };
    switch (value.kind()) {
        case Kind::Undefined:
            marker(Amf3Marker::Undefined);
            return;
        case Kind::Null:
            marker(Amf3Marker::Null);
            return;
        case Kind::Boolean:
            marker(value.boolean() ? Amf3Marker::True : Amf3Marker::False);
            return;
        case Kind::Integer:
            marker(Amf3Marker::Integer);
            out_.u29(static_cast<std::uint32_t>(value.integer()));
            return;
        case Kind::Double:
            marker(Amf3Marker::Double);
            out_.f64(value.number());
            return;
        case Kind::String:
            marker(Amf3Marker::String);
            writeString(*value.string());
            return;
        case Kind::Date:
            marker(Amf3Marker::Date);
            out_.u8(0x01);
            out_.f64(value.number());
            return;
        case Kind::ByteArray:
            marker(Amf3Marker::ByteArray);
            writeByteArray(*value.byteArray());
            return;
        case Kind::Array:
            // The outermost container has depth 0, so with a limit of 2 the depths 0 and 1 pass
            // and a container at depth 2 is refused. Plain values are not tested.
            if (depth >= maxDepth_) Refuse("nesting deeper than " + std::to_string(maxDepth_));
            marker(Amf3Marker::Array);
            writeArray(*value.array(), depth + 1);
            return;
        case Kind::Object:
            if (depth >= maxDepth_) Refuse("nesting deeper than " + std::to_string(maxDepth_));
            marker(Amf3Marker::Object);
            writeObject(*value.object(), depth + 1);
            return;
    }
}

void AmfEncoder::writeString(std::string_view text) {
    if (text.empty()) {
        out_.u8(0x01);  // the empty text is never entered in the table
        return;
    }
    std::uint32_t header = lengthField(text.size(), "text");
    // A text met before is written as its number with a low bit of 0, so number 3 gives 6. It
    // skips the UTF-8 check because it passed that when it was first written in full.
    std::uint32_t number = strings_.findOrEnter(text);
    if (number != AmfStringTable::kAbsent && number <= kMaxLength) {
        out_.u29(number << 1);
        return;
    }
    if (!Utf8::IsValid(text)) Refuse("text is not valid UTF-8");
    out_.u29(header);
    out_.bytes(text);
}

void AmfEncoder::writeMemberName(std::string_view name) {
    // The empty name ends a member list; a member of that name would cut the list short.
    if (name.empty()) Refuse("a member with an empty name cannot be written");
    writeString(name);
}

void AmfEncoder::writeByteArray(const std::vector<std::uint8_t>& bytes) {
    out_.u29(lengthField(bytes.size(), "byte array"));
    out_.bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void AmfEncoder::writeArray(const AmfArray& array, std::size_t depth) {
    // The header counts only the dense elements. The named members before them have no count, so
    // the 0x01 that ends them is needed even when there are none.
    out_.u29(lengthField(array.dense.size(), "array"));
    for (const AmfMember& member : array.associative) {
        writeMemberName(member.name);
        writeValue(member.value, depth);
    }
    out_.u8(0x01);
    for (const AmfValue& element : array.dense) writeValue(element, depth);
}

void AmfEncoder::writeObject(const AmfObject& object, std::size_t depth) {
    writeObjectHeader(object);
    for (const AmfMember& member : object.sealedMembers) writeValue(member.value, depth);
    if (!object.dynamic) {
        if (!object.dynamicMembers.empty()) Refuse("a sealed object cannot carry dynamic members");
        return;
    }
    for (const AmfMember& member : object.dynamicMembers) {
        writeMemberName(member.name);
        writeValue(member.value, depth);
    }
    out_.u8(0x01);
}

void AmfEncoder::writeObjectHeader(const AmfObject& object) {
    for (std::size_t i = 0; i < traits_.size(); ++i) {
        if (SameTraits(*traits_[i], object)) {
            // The low bits 01 mean an inline object with traits by reference: index 2 gives 9.
            out_.u29(static_cast<std::uint32_t>(i) << 2 | 0x01);
            return;
        }
    }
    std::size_t sealed = object.sealedMembers.size();
    if (sealed > (1u << 25) - 1) Refuse("too many sealed members for AMF 3");
    // Entered before any member value is written, so an object nested in this one gets a later
    // index. The pointer leads into the caller's value, which must stay unchanged until encoding
    // ends.
    if (traits_.size() <= kMaxTraitsIndex) traits_.push_back(&object);
    // Two sealed members on a dynamic object give 2 << 4 | 8 | 3 = 43. The four flag bits leave 25
    // bits for the count.
    out_.u29(static_cast<std::uint32_t>(sealed) << 4 | (object.dynamic ? 0x08u : 0u) | 0x03u);
    writeString(object.className);
    // Sealed names are counted, so an empty one ends nothing and may pass here.
    for (const AmfMember& member : object.sealedMembers) writeString(member.name);
}

}  // namespace tulvane::platform::amf
