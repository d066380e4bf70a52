/*
 * Shared helpers for the AMF tests. Bytes and Hex build expected output and make it printable,
 * while Text, Bag and List shorten the construction of nested values. SampleValue combines them
 * into one value that several tests encode.
 */
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf::testdata {

// Takes int because a braced list of char would reject constants such as 0xFF as narrowing where
// char is signed.
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

inline std::string Hex(std::string_view bytes) {
    std::string out;
    char pair[4];
    // Reading through unsigned char keeps bytes from 0x80 up positive; a signed 0xFF would print
    // as more than two digits. The buffer of four holds two digits, a space and the terminating
    // NUL.
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        out += pair;
    }
    return out;
}

inline AmfValue Text(std::string text) {
    return AmfValue::String(std::move(text));
}

inline AmfValue Bag(std::vector<AmfMember> members) {
    return AmfValue::Object(AmfObject::Anonymous(std::move(members)));
}

inline AmfValue List(std::vector<AmfValue> elements) {
    return AmfValue::Array(AmfArray(std::move(elements)));
}

// A value that uses every kind, both reference tables for texts and traits, a typed
// object and an array with an associative part.
inline AmfValue SampleValue() {
    AmfArray mixed({AmfValue::Integer(1), Text("two")});
    // Repeats the text of the dense part, so the second "two" can be written as a reference.
    mixed.associative.push_back({"key", Text("two")});
    AmfObject typed = AmfObject::Typed(
        "test.Glow", {{"color", AmfValue::Integer(0xFF00FF)}, {"alpha", AmfValue::Double(0.5)}});
    // The copy is taken before the flag changes, so both objects share a class name but differ in
    // being dynamic. They therefore need separate traits, while the two plain copies below can
    // share one set.
    AmfObject typedDynamic = typed;
    typedDynamic.dynamic = true;
    typedDynamic.dynamicMembers.push_back({"extra", AmfValue::Boolean(true)});
    return Bag({
        {"undefined", AmfValue::Undefined()},
        {"null", AmfValue::Null()},
        {"flags", List({AmfValue::Boolean(false), AmfValue::Boolean(true)})},
        {"numbers", List({AmfValue::Integer(-(1 << 28)), AmfValue::Integer((1 << 28) - 1),
                          AmfValue::Double(-0.0), AmfValue::Double(1e300)})},
        {"texts", List({Text(""), Text("h\xC3\xA9llo"), Text(""), Text("h\xC3\xA9llo")})},
        {"when", AmfValue::Date(1.7e12)},
        {"bytes", AmfValue::ByteArray({0, 1, 255})},
        {"mixed", AmfValue::Array(std::move(mixed))},
        {"filters", List({AmfValue::Object(typed), AmfValue::Object(typed),
                          AmfValue::Object(std::move(typedDynamic))})},
        {"nested", Bag({{"inner", Bag({{"key", Text("deep")}})}})},
    });
}

}  // namespace tulvane::platform::amf::testdata
