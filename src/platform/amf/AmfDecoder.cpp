/*
 * Decodes one AMF 3 value by recursion: the marker picks a read method, and containers come back
 * to readValue for their contents. Strings, objects and traits enter three tables in the order
 * they appear, because later references name them by index. The object table holds offsets instead
 * of values, so a reference seeks back and decodes the bytes again. While that replay runs,
 * replaying_ is above zero and no table grows, which keeps the indexes right. Values, text and
 * depth are counted against the reader's limits along the way.
 */
#include "platform/amf/AmfDecoder.h"

#include <cstdio>

#include "platform/amf/Amf3Marker.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfObject.h"

namespace tulvane::platform::amf {

namespace {

// Five characters hold "0x", two digits and the closing null.
std::string HexByte(std::uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

AmfValue AmfDecoder::Decode(std::string_view bytes, const AmfLimits& limits) {
    AmfReader reader(bytes, limits);
    AmfValue value = DecodeFrom(reader);
    // The input must hold exactly one value; DecodeFrom has no such check and leaves the reader
    // just behind the value.
    if (!reader.atEnd()) reader.fail("trailing bytes after the value");
    return value;
}

AmfValue AmfDecoder::DecodeFrom(AmfReader& reader) {
    // Each call gets a new decoder with empty tables, so references cannot reach back into an
    // earlier value.
    AmfDecoder decoder(reader);
    return decoder.readValue(0);
}

// Charges for each value before reading it. A replay starts at readMarkedValue, so the referenced
// value is not charged a second time for its own marker, but everything inside it is charged
// again.
AmfValue AmfDecoder::readValue(std::size_t depth) {
    in_.chargeValue();
    return readMarkedValue(depth);
}

AmfValue AmfDecoder::readMarkedValue(std::size_t depth) {
    // Taken before the marker is read, because a replay has to start at the marker.
    std::size_t at = in_.offset();
    auto marker = static_cast<Amf3Marker>(in_.u8());
    switch (marker) {
        case Amf3Marker::Undefined:
            return AmfValue::Undefined();
        case Amf3Marker::Null:
            return AmfValue::Null();
        case Amf3Marker::False:
            return AmfValue::Boolean(false);
        case Amf3Marker::True:
            return AmfValue::Boolean(true);
        case Amf3Marker::Integer:
            return AmfValue::Integer(readInteger());
        case Amf3Marker::Double:
            return AmfValue::Double(in_.f64());
        case Amf3Marker::String:
            return AmfValue::String(readString());
        case Amf3Marker::Date:
            return readDate(at, depth);
        case Amf3Marker::ByteArray:
            return readByteArray(at, depth);
        case Amf3Marker::Array:
            return readArray(at, depth);
        case Amf3Marker::Object:
            return readObject(at, depth);
        default:
            // Goes back so that the reader stands on the marker when it fails.
            in_.seek(at);
            in_.fail("unsupported AMF 3 marker " + HexByte(static_cast<std::uint8_t>(marker)));
    }
}

// For example, 0x1FFFFFFF shifts up to 0xFFFFFFF8 and back to -1, while 0x0FFFFFFF stays
// 268435455.
std::int32_t AmfDecoder::readInteger() {
    // 29-bit two's complement: move the sign bit to the top and shift it back.
    return static_cast<std::int32_t>(in_.u29() << 3) >> 3;
}

// The low bit tells inline text from a reference: header 5 means two bytes follow, header 4 means
// table entry 2. Empty text never takes an entry, as the format demands; storing it would shift
// the later indexes.
std::string_view AmfDecoder::readStringView() {
    std::uint32_t header = in_.u29();
    if (!(header & 1)) {
        std::size_t index = header >> 1;
        if (index >= strings_.size()) {
            in_.fail("text reference " + std::to_string(index) + " out of range");
        }
        return strings_[index];
    }
    std::string_view text = in_.utf8(header >> 1);
    if (!text.empty() && replaying_ == 0) strings_.push_back(text);
    return text;
}

std::string AmfDecoder::readString() {
    std::string_view text = readStringView();
    // Charged for references too, so a short reference to a long text costs its full length each
    // time.
    in_.chargeText(text.size());
    return std::string(text);
}

// Callers enter a value before reading its contents, so an outer object gets a lower index than
// those inside it. During a replay the result is the largest size_t, which fails the callers'
// `entry < objects_.size()` test, so nothing is marked.
std::size_t AmfDecoder::enterTable(std::size_t markerOffset, std::uint8_t marker) {
    if (replaying_ > 0) return static_cast<std::size_t>(-1);
    objects_.push_back({markerOffset, marker, false});
    return objects_.size() - 1;
}

void AmfDecoder::enterDepth(std::size_t depth) const {
    if (depth >= in_.limits().maxDepth) {
        in_.fail("nesting deeper than " + std::to_string(in_.limits().maxDepth));
    }
}

// Decodes the referenced value anew, so the result is a separate copy. The depth is that of the
// place that refers, which makes the copy's nesting count from there.
AmfValue AmfDecoder::readReference(std::uint32_t header, std::uint8_t marker, std::size_t depth) {
    std::size_t index = header >> 1;
    if (index >= objects_.size()) {
        in_.fail("object reference " + std::to_string(index) + " out of range");
    }
    if (objects_[index].marker != marker) in_.fail("object reference to a value of another kind");
    // An object still being read would replay itself without end.
    if (!objects_[index].complete) in_.fail("object reference to an object that contains it");
    std::size_t resume = in_.offset();
    in_.seek(objects_[index].offset);
    // A counter and not a flag, since a replay can meet further references and start another one
    // inside.
    ++replaying_;
    AmfValue copy = readMarkedValue(depth);
    --replaying_;
    // Reading goes on behind the reference, not behind the value it points to.
    in_.seek(resume);
    return copy;
}

AmfValue AmfDecoder::readDate(std::size_t markerOffset, std::size_t depth) {
    constexpr auto kMarker = static_cast<std::uint8_t>(Amf3Marker::Date);
    std::uint32_t header = in_.u29();
    if (!(header & 1)) return readReference(header, kMarker, depth);
    std::size_t entry = enterTable(markerOffset, kMarker);
    AmfValue date = AmfValue::Date(in_.f64());
    if (entry < objects_.size()) objects_[entry].complete = true;
    return date;
}

AmfValue AmfDecoder::readByteArray(std::size_t markerOffset, std::size_t depth) {
    constexpr auto kMarker = static_cast<std::uint8_t>(Amf3Marker::ByteArray);
    std::uint32_t header = in_.u29();
    if (!(header & 1)) return readReference(header, kMarker, depth);
    std::size_t entry = enterTable(markerOffset, kMarker);
    std::string_view bytes = in_.bytes(header >> 1);
    in_.chargeText(bytes.size());
    if (entry < objects_.size()) objects_[entry].complete = true;
    return AmfValue::ByteArray(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

AmfValue AmfDecoder::readArray(std::size_t markerOffset, std::size_t depth) {
    constexpr auto kMarker = static_cast<std::uint8_t>(Amf3Marker::Array);
    std::uint32_t header = in_.u29();
    if (!(header & 1)) return readReference(header, kMarker, depth);
    enterDepth(depth);
    std::size_t entry = enterTable(markerOffset, kMarker);
    AmfValue value = AmfValue::Array(AmfArray());
    AmfArray& array = *value.array();
    // The named members come before the dense elements in the stream, closed by an empty name.
    readDynamicMembers(array.associative, depth + 1);
    std::size_t count = header >> 1;
    // The count comes from the data, so it is checked before any room is reserved for it.
    in_.checkCount(count, "array element");
    array.dense.reserve(count);
    for (std::size_t i = 0; i < count; ++i) array.dense.push_back(readValue(depth + 1));
    if (entry < objects_.size()) objects_[entry].complete = true;
    return value;
}

// pending_ is one stack shared by nested calls. Each call works above the size it found and cuts
// back to it: with two members waiting outside, a nested call starts at index 2, moves out its own
// and leaves those two.
void AmfDecoder::readDynamicMembers(std::vector<AmfMember>& members, std::size_t depth) {
    std::size_t first = pending_.size();
    for (;;) {
        std::string_view name = readStringView();
        if (name.empty()) break;
        in_.chargeText(name.size());
        std::string ownName(name);
        AmfValue value = readValue(depth);
        pending_.push_back(AmfMember{std::move(ownName), std::move(value)});
    }
    members.reserve(members.size() + pending_.size() - first);
    for (std::size_t i = first; i < pending_.size(); ++i) members.push_back(std::move(pending_[i]));
    pending_.resize(first);
}

// The header's bits above the two lowest describe the class. With 0x2B, bit 2 is clear (not
// externalizable), bit 3 is set (dynamic), and 0x2B >> 4 gives two sealed names.
AmfDecoder::Traits AmfDecoder::readInlineTraits(std::uint32_t header) {
    if (header & 0x04) in_.fail("externalizable objects are not supported");
    Traits traits;
    traits.dynamic = (header & 0x08) != 0;
    std::size_t sealed = header >> 4;
    traits.className = readStringView();
    in_.checkCount(sealed, "sealed member");
    traits.sealedNames.reserve(sealed);
    for (std::size_t i = 0; i < sealed; ++i) traits.sealedNames.push_back(readStringView());
    return traits;
}

AmfValue AmfDecoder::readObject(std::size_t markerOffset, std::size_t depth) {
    constexpr auto kMarker = static_cast<std::uint8_t>(Amf3Marker::Object);
    std::uint32_t header = in_.u29();
    if (!(header & 1)) return readReference(header, kMarker, depth);
    enterDepth(depth);
    // Inline traits read again inside a referenced object stay local; everywhere else
    // the traits are used through the table.
    Traits local;
    const Traits* traits = &local;
    std::size_t traitsIndex = static_cast<std::size_t>(-1);
    if (header & 0x02) {
        local = readInlineTraits(header);
        // In a replay these traits already have their table entry, so a second one would shift
        // later traits references.
        if (replaying_ == 0) {
            traits_.push_back(std::move(local));
            traitsIndex = traits_.size() - 1;
        }
    } else {
        // Header 9 has bit 1 clear, so it names traits entry 9 >> 2 = 2.
        traitsIndex = header >> 2;
        if (traitsIndex >= traits_.size()) {
            in_.fail("traits reference " + std::to_string(traitsIndex) + " out of range");
        }
    }
    std::size_t entry = enterTable(markerOffset, kMarker);
    AmfValue value = AmfValue::Object(AmfObject());
    AmfObject& object = *value.object();
    if (traitsIndex < traits_.size()) traits = &traits_[traitsIndex];
    object.className.assign(traits->className);
    object.dynamic = traits->dynamic;
    in_.chargeText(object.className.size());
    std::size_t sealed = traits->sealedNames.size();
    object.sealedMembers.reserve(sealed);
    for (std::size_t i = 0; i < sealed; ++i) {
        // Nested objects may grow the traits table, so the traits are looked up afresh.
        if (traitsIndex < traits_.size()) traits = &traits_[traitsIndex];
        std::string_view name = traits->sealedNames[i];
        in_.chargeText(name.size());
        std::string ownName(name);
        AmfValue memberValue = readValue(depth + 1);
        object.sealedMembers.push_back(AmfMember{std::move(ownName), std::move(memberValue)});
    }
    // Asks the object's own copy of the flag, since the traits pointer may be stale once members
    // have grown the table.
    if (object.dynamic) readDynamicMembers(object.dynamicMembers, depth + 1);
    // Set only after the last member, so a member that refers to this object is refused in
    // readReference.
    if (entry < objects_.size()) objects_[entry].complete = true;
    return value;
}

}  // namespace tulvane::platform::amf
