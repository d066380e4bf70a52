/*
 * Converts a Value to an AMF value and back, and can also write a Value straight to AMF 3 bytes
 * without building the AMF tree first. ToAmf and Writer make the same choice for each kind, so a
 * change to one needs the same change in the other. Encode makes a new Writer for each call, so
 * the string table and the traits flag start afresh with every message. FromAmf takes its input
 * apart by moving, and its const overload works on a copy.
 */
#include "framework/comm/ValueAmf.h"

#include <cmath>
#include <cstdint>

#include "platform/amf/Amf3Marker.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/AmfStringTable.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/Utf8.h"

namespace tulvane {

using platform::amf::AmfArray;
using platform::amf::AmfMember;
using platform::amf::AmfObject;
using platform::amf::AmfValue;

AmfValue ValueAmf::ToAmf(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Unset:
            return AmfValue::Undefined();
        case Value::Kind::Null:
        // An instance has no form of its own here and travels as null, in Writer as well.
        case Value::Kind::Instance:
            return AmfValue::Null();
        case Value::Kind::Number:
            return AmfValue::Number(value.asNumber());
        case Value::Kind::Flag:
            return AmfValue::Boolean(value.asFlag());
        case Value::Kind::Text:
            return AmfValue::String(value.asText());
        case Value::Kind::List: {
            std::vector<AmfValue> elements;
            elements.reserve(value.size());
            // An unset element becomes undefined and is not dropped, so the elements after it keep
            // their positions.
            for (const Value& item : *value.asList()) elements.push_back(ToAmf(item));
            return AmfValue::Array(AmfArray(std::move(elements)));
        }
        case Value::Kind::Bag: {
            std::vector<AmfMember> members;
            members.reserve(value.size());
            for (const auto& [key, member] : *value.asBag()) {
                // Unlike a list element, an unset member can be left out, since members are found
                // by name and not by position.
                if (!member.isUnset()) members.push_back(AmfMember{key, ToAmf(member)});
            }
            return AmfValue::Object(AmfObject::Anonymous(std::move(members)));
        }
    }
    return AmfValue::Null();
}

namespace {

using platform::amf::Amf3Marker;
using platform::amf::AmfError;
using platform::amf::AmfStringTable;
using platform::amf::AmfWriter;

// The largest length gives 0x1FFFFFFF once shifted and marked, which just fills 29 bits.
constexpr std::uint32_t kMaxLength = (1u << 28) - 1;  // a length shifted left once

// The AMF encoder's rules for the kinds a Value converts to (anonymous dynamic objects,
// dense arrays, texts, numbers, flags, null and undefined), applied while walking the
// value itself: the same markers, the same string table, and the one traits entry that
// every anonymous object shares (written inline by the first object, by reference
// after it).
class Writer {
public:
    Writer(std::string& out, std::size_t maxDepth) : out_(out), maxDepth_(maxDepth) {}

    // The depth is the number of containers already open around this value, and only lists and
    // bags are checked against it. With a limit of 1, a list of numbers passes at depth 0, but a
    // list inside it arrives with depth 1 and is refused.
    void write(const Value& value, std::size_t depth) {
        switch (value.kind()) {
            case Value::Kind::Unset:
                marker(Amf3Marker::Undefined);
                return;
            case Value::Kind::Null:
            case Value::Kind::Instance:
                marker(Amf3Marker::Null);
                return;
            case Value::Kind::Flag:
                marker(value.asFlag() ? Amf3Marker::True : Amf3Marker::False);
                return;
            case Value::Kind::Number:
                writeNumber(value.asNumber());
                return;
            case Value::Kind::Text:
                marker(Amf3Marker::String);
                writeString(value.asText());
                return;
            case Value::Kind::List:
                enter(depth);
                marker(Amf3Marker::Array);
                writeList(*value.asList(), depth + 1);
                return;
            case Value::Kind::Bag:
                enter(depth);
                marker(Amf3Marker::Object);
                writeBag(*value.asBag(), depth + 1);
                return;
        }
    }

private:
    [[noreturn]] static void Refuse(const std::string& message) { throw AmfError(message, 0); }

    void marker(Amf3Marker m) { out_.u8(static_cast<std::uint8_t>(m)); }

    void enter(std::size_t depth) const {
        if (depth >= maxDepth_) Refuse("nesting deeper than " + std::to_string(maxDepth_));
    }

    // The low bit set means that the content follows inline; clear, it means a reference. A text
    // of 5 bytes gets the header 11, while a reference to entry 5 is written as 10.
    static std::uint32_t LengthField(std::size_t length, const char* what) {
        if (length > kMaxLength) Refuse(std::string(what) + " too long for AMF 3");
        return static_cast<std::uint32_t>(length) << 1 | 1;
    }

    // As AmfValue::Number: an integer when whole and inside 29 bits, negative zero
    // excepted; otherwise a double.
    void writeNumber(double number) {
        // NaN fails both range comparisons and so goes out as a double. Negative zero does too,
        // because an integer would lose its sign.
        const bool whole = number >= AmfValue::kIntegerMin && number <= AmfValue::kIntegerMax &&
                           std::trunc(number) == number && !(number == 0 && std::signbit(number));
        if (whole) {
            marker(Amf3Marker::Integer);
            // The step through a signed integer is needed: casting a negative double straight to
            // an unsigned type is undefined. -1 becomes 0xFFFFFFFF, of which 29 bits are sent.
            out_.u29(static_cast<std::uint32_t>(static_cast<std::int32_t>(number)));
        } else {
            marker(Amf3Marker::Double);
            out_.f64(number);
        }
    }

    void writeString(std::string_view text) {
        if (text.empty()) {
            // This is the inline header of length zero. The empty text returns before the table is
            // touched, so it takes up no number.
            out_.u8(0x01);
            return;
        }
        const std::uint32_t header = LengthField(text.size(), "text");
        // A text seen before yields its number and is sent as a reference; a new one is entered,
        // yields kAbsent and is written in full below.
        const std::uint32_t number = strings_.findOrEnter(text);
        if (number != AmfStringTable::kAbsent && number <= kMaxLength) {
            out_.u29(number << 1);
            return;
        }
        // Checking only texts written in full is enough: a repeated text passed here the first
        // time, or the exception ended the encoding.
        if (!platform::amf::Utf8::IsValid(text)) Refuse("text is not valid UTF-8");
        out_.u29(header);
        out_.bytes(text);
    }

    void writeList(const List& list, std::size_t depth) {
        out_.u29(LengthField(list.size(), "array"));
        out_.u8(0x01);  // no associative members
        for (const Value& item : list) write(item, depth);
    }

    void writeBag(const Bag& bag, std::size_t depth) {
        if (traitsWritten_) {
            out_.u29(0x01);  // the traits of the first object, by reference
        } else {
            // Set before the members are written, so that a bag nested in the first one already
            // refers to these traits.
            traitsWritten_ = true;
            out_.u29(0x0B);  // no sealed members, dynamic, traits inline
            out_.u8(0x01);   // no class name
        }
        for (const auto& [key, member] : bag) {
            // Skipped before the name is checked, so an unset member with an empty name is not
            // refused.
            if (member.isUnset()) continue;
            // The empty name ends a member list; a member of that name would cut it short.
            if (key.empty()) Refuse("a member with an empty name cannot be written");
            writeString(key);
            write(member, depth);
        }
        // The empty name ends the members and is needed even when the bag has none.
        out_.u8(0x01);
    }

    AmfWriter out_;
    std::size_t maxDepth_;
    // Member names and text values share this table: a value "id" after a member named "id" is
    // sent as a reference.
    AmfStringTable strings_;
    bool traitsWritten_ = false;
};

// Moves the values out of both lists, setting those of the second after those of the first. The
// vectors are left holding moved-from values.
Value MembersToBag(std::vector<AmfMember>& first, std::vector<AmfMember>& second) {
    Value bag = Value::NewBag();
    for (auto* members : {&first, &second}) {
        for (AmfMember& m : *members) bag.set(m.name, ValueAmf::FromAmf(std::move(m.value)));
    }
    return bag;
}

}  // namespace

// A refusal throws out of write, so the caller never receives a partly written message.
std::string ValueAmf::Encode(const Value& value, std::size_t maxDepth) {
    std::string out;
    Writer(out, maxDepth).write(value, 0);
    return out;
}

Value ValueAmf::FromAmf(AmfValue&& value) {
    using Kind = AmfValue::Kind;
    switch (value.kind()) {
        case Kind::Undefined:
        case Kind::Null:
        case Kind::ByteArray:
            return Value::Null();
        case Kind::Boolean:
            return Value(value.boolean());
        case Kind::Integer:
        case Kind::Double:
        case Kind::Date:
            return Value(value.number());
        case Kind::String:
            return Value(std::move(*value.string()));
        case Kind::Array: {
            AmfArray& array = *value.array();
            // An array with named members only becomes a bag. One that is empty on both sides
            // becomes an empty list, and once there are dense elements the named ones are not
            // carried over.
            if (array.dense.empty() && !array.associative.empty()) {
                std::vector<AmfMember> none;
                return MembersToBag(array.associative, none);
            }
            Value list = Value::NewList();
            list.asList()->reserve(array.dense.size());
            for (AmfValue& item : array.dense) list.push(FromAmf(std::move(item)));
            return list;
        }
        case Kind::Object: {
            AmfObject& object = *value.object();
            return MembersToBag(object.sealedMembers, object.dynamicMembers);
        }
    }
    return Value::Null();
}

Value ValueAmf::FromAmf(const AmfValue& value) {
    // The other overload moves texts and elements out of its argument, hence the copy. Without
    // std::move the call below would choose this overload again and never end.
    AmfValue copy = value;
    return FromAmf(std::move(copy));
}

}  // namespace tulvane
