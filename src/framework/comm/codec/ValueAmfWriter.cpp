/*
 * Writes AMF 3 bytes for a whole Value through write, or piece by piece through the calls that
 * write itself uses: open a container, name each member of a bag before its value, then close. The
 * stack open_ has one flag per open container, which gives both the depth and the kind of ending.
 * Repeated texts become references, numbered either by the string table or by numbers the caller
 * keeps. These two numberings do not know of each other, so one message must use only one of them.
 */
#include "framework/comm/codec/ValueAmfWriter.h"

#include <bit>
#include <cmath>

#include "framework/core/utils/PublicData.h"
#include "platform/amf/Amf3Marker.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfValue.h"
#include "platform/amf/Utf8.h"

namespace tulvane {

using platform::amf::Amf3Marker;
using platform::amf::AmfStringTable;
using platform::amf::AmfValue;

namespace {

constexpr std::uint32_t kMaxLength = (1u << 28) - 1;  // a length shifted left once

[[noreturn]] void Refuse(const std::string& message) {
    throw platform::amf::AmfError(message, 0);
}

// Shifts the length left and sets the low bit, which marks inline content: 5 elements give 11.
std::uint32_t LengthField(std::size_t length, const char* what) {
    if (length > kMaxLength) Refuse(std::string(what) + " too long for AMF 3");
    return static_cast<std::uint32_t>(length) << 1 | 1;
}

std::uint8_t Marker(Amf3Marker m) {
    return static_cast<std::uint8_t>(m);
}

}  // namespace

// As platform::amf::AmfWriter writes them.
void ValueAmfWriter::Bytes::u29(std::uint32_t value) {
    // A negative integer arrives with its upper bits set; the mask leaves 29, so -1 becomes
    // 0x1FFFFFFF.
    value &= 0x1FFFFFFF;
    if (value < 0x80) {
        sink_.put(static_cast<char>(value));
        return;
    }
    // Asks for room for the longest form; advance then counts only the bytes really used.
    char* p = sink_.room(4);
    if (value < 0x4000) {
        // Seven bits go in each byte, highest first, and the top bit says that more follow: 200 is
        // written as 0x81 0x48.
        p[0] = static_cast<char>((value >> 7) | 0x80);
        p[1] = static_cast<char>(value & 0x7F);
        sink_.advance(2);
    } else if (value < 0x200000) {
        p[0] = static_cast<char>((value >> 14) | 0x80);
        p[1] = static_cast<char>(((value >> 7) & 0x7F) | 0x80);
        p[2] = static_cast<char>(value & 0x7F);
        sink_.advance(3);
    } else {
        // The fourth byte carries a full eight bits, which is why the shifts are 22, 15 and 8 and
        // not multiples of seven.
        p[0] = static_cast<char>((value >> 22) | 0x80);
        p[1] = static_cast<char>(((value >> 15) & 0x7F) | 0x80);
        p[2] = static_cast<char>(((value >> 8) & 0x7F) | 0x80);
        p[3] = static_cast<char>(value);
        sink_.advance(4);
    }
}

void ValueAmfWriter::Bytes::f64(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    char* p = sink_.room(8);
    // Fills from the last byte back, so the highest byte comes first whatever the machine's byte
    // order: 1.0 starts with 0x3F 0xF0.
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<char>(bits);
        bits >>= 8;
    }
    sink_.advance(8);
}

void ValueAmfWriter::write(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::List:
            openList(value);
            for (const Value& item : *value.asList()) write(item);
            close();
            return;
        case Value::Kind::Bag:
            openBag();
            for (const auto& [key, member] : *value.asBag()) {
                if (member.isUnset()) continue;
                // The loop variable hides the method of the same name, so this-> is needed.
                this->member(key);
                write(member);
            }
            close();
            return;
        // The bag is kept in shown_ and outlives this call. Only the bag takes up a level of
        // depth; the instance adds none.
        case Value::Kind::Instance:
            // An object whose data leads back to it ends at the depth limit.
            write(shown_.emplace_back(PublicData::BagOf(value)));
            return;
        default:
            scalar(value);
    }
}

void ValueAmfWriter::scalar(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Unset:
            out_.u8(Marker(Amf3Marker::Undefined));
            return;
        case Value::Kind::Flag:
            out_.u8(Marker(value.asFlag() ? Amf3Marker::True : Amf3Marker::False));
            return;
        case Value::Kind::Number:
            writeNumber(value.asNumber());
            return;
        case Value::Kind::Text:
            out_.u8(Marker(Amf3Marker::String));
            writeString(value.asText());
            return;
        // Null ends up here, and so would a container passed to scalar directly.
        default:
            out_.u8(Marker(Amf3Marker::Null));
    }
}

void ValueAmfWriter::enter(bool bag) {
    // With a limit of 2, the third container open at once is refused before any of its bytes are
    // written.
    if (open_.size() >= maxDepth_) Refuse("nesting deeper than " + std::to_string(maxDepth_));
    open_.push_back(bag);
}

void ValueAmfWriter::openList(const Value& list) {
    enter(false);
    out_.u8(Marker(Amf3Marker::Array));
    // The count goes out ahead of the elements, so a caller working piece by piece must write
    // exactly that many before close.
    out_.u29(LengthField(list.size(), "array"));
    out_.u8(0x01);  // no associative members
}

void ValueAmfWriter::openBag() {
    enter(true);
    out_.u8(Marker(Amf3Marker::Object));
    if (traitsWritten_) {
        out_.u29(0x01);  // the traits of the first object, by reference
    } else {
        // Set before any member is written, so nested bags already use the reference.
        traitsWritten_ = true;
        out_.u29(0x0B);  // no sealed members, dynamic, traits inline
        out_.u8(0x01);   // no class name
    }
}

void ValueAmfWriter::member(std::string_view key) {
    // The empty name ends a member list; a member of that name would cut it short.
    if (key.empty()) Refuse("a member with an empty name cannot be written");
    writeString(key);
}

void ValueAmfWriter::close() {
    // A list needs no end mark because its count was sent; a bag ends with the empty name. Some
    // container must be open when this is called.
    if (open_.back()) out_.u8(0x01);
    open_.pop_back();
}

// As AmfValue::Number: an integer when whole and inside 29 bits, negative zero excepted;
// otherwise a double.
void ValueAmfWriter::writeNumber(double number) {
    // NaN and the infinities fail the range test and become doubles; 3.0 is sent as an integer,
    // 0.5 as a double.
    const bool whole = number >= AmfValue::kIntegerMin && number <= AmfValue::kIntegerMax &&
                       std::trunc(number) == number && !(number == 0 && std::signbit(number));
    if (whole) {
        out_.u8(Marker(Amf3Marker::Integer));
        out_.u29(static_cast<std::uint32_t>(static_cast<std::int32_t>(number)));
    } else {
        out_.u8(Marker(Amf3Marker::Double));
        out_.f64(number);
    }
}

void ValueAmfWriter::writeString(std::string_view text) {
    if (text.empty()) {
        out_.u8(0x01);  // the empty text is never entered in the table
        return;
    }
    const std::uint32_t header = LengthField(text.size(), "text");
    // kAbsent means that the text is new and has just been entered; it is then checked and written
    // in full.
    const std::uint32_t number = strings_.findOrEnter(text);
    if (number != AmfStringTable::kAbsent && number <= kMaxLength) {
        out_.u29(number << 1);
        return;
    }
    if (!platform::amf::Utf8::IsValid(text)) Refuse("text is not valid UTF-8");
    out_.u29(header);
    out_.bytes(text);
}

// The caller keeps one number per text and per message. It starts as kAbsent, is set by the first
// write and turns later writes into references.
void ValueAmfWriter::textNumbered(std::string_view text, std::uint32_t& number) {
    out_.u8(Marker(Amf3Marker::String));
    writeStringNumbered(text, number);
}

void ValueAmfWriter::memberNumbered(std::string_view key, std::uint32_t& number) {
    if (key.empty()) Refuse("a member with an empty name cannot be written");
    writeStringNumbered(key, number);
}

// As writeString, with the number kept by the caller in place of the table's.
void ValueAmfWriter::writeStringNumbered(std::string_view text, std::uint32_t& number) {
    if (text.empty()) {
        out_.u8(0x01);
        return;
    }
    const std::uint32_t header = LengthField(text.size(), "text");
    // A number too large for a reference is kept, and the text is written in full again.
    if (number != AmfStringTable::kAbsent && number <= kMaxLength) {
        out_.u29(number << 1);
        return;
    }
    // Numbers follow the order of first writing. If numbered_ is 3, this text gets 3 and its next
    // use is sent as 6.
    if (number == AmfStringTable::kAbsent) number = numbered_++;
    if (!platform::amf::Utf8::IsValid(text)) Refuse("text is not valid UTF-8");
    out_.u29(header);
    out_.bytes(text);
}

}  // namespace tulvane
