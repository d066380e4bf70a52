/*
 * Maps game values to AMF values and back by recursion, and leaves direct encoding to bytes to
 * ValueAmfWriter. Both ways out replace an instance by the bag of its public data, so they must
 * stay in step. A round trip does not restore everything: an instance comes back as a bag and an
 * unset list element as null.
 */
#include "framework/comm/codec/ValueAmf.h"

#include "framework/comm/codec/ValueAmfWriter.h"
#include "framework/core/utils/PublicData.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfObject.h"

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
            return AmfValue::Null();
        case Value::Kind::Instance:
            // The call is signed over its JSON text, which writes a game object as its
            // public data: the server reads the same members from here.
            return ToAmf(PublicData::BagOf(value));
        case Value::Kind::Number:
            return AmfValue::Number(value.asNumber());
        case Value::Kind::Flag:
            return AmfValue::Boolean(value.asFlag());
        case Value::Kind::Text:
            return AmfValue::String(value.asText());
        case Value::Kind::List: {
            std::vector<AmfValue> elements;
            elements.reserve(value.size());
            // Each element yields one AMF value, unset ones included, so list positions survive
            // the trip.
            for (const Value& item : *value.asList()) elements.push_back(ToAmf(item));
            return AmfValue::Array(AmfArray(std::move(elements)));
        }
        case Value::Kind::Bag: {
            std::vector<AmfMember> members;
            members.reserve(value.size());
            for (const auto& [key, member] : *value.asBag()) {
                if (!member.isUnset()) members.push_back(AmfMember{key, ToAmf(member)});
            }
            return AmfValue::Object(AmfObject::Anonymous(std::move(members)));
        }
    }
    return AmfValue::Null();
}

namespace {

// Takes the lists by reference so that it can move the values out of them; the first list's
// members are set first.
Value MembersToBag(std::vector<AmfMember>& first, std::vector<AmfMember>& second) {
    Value bag = Value::NewBag();
    for (auto* members : {&first, &second}) {
        for (AmfMember& m : *members) bag.set(m.name, ValueAmf::FromAmf(std::move(m.value)));
    }
    return bag;
}

}  // namespace

std::string ValueAmf::Encode(const Value& value, std::size_t maxDepth) {
    std::string out;
    // The writer lives for this one call, so string numbers and traits references never carry over
    // to another message.
    ValueAmfWriter(out, maxDepth).write(value);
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
            // With no dense elements and a member a = 1 the result is a bag; with the dense
            // element 5 as well, it is a list of just 5. An array with neither becomes an empty
            // list.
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
    // Moving from a copy spares the caller's value, and the std::move selects the consuming
    // overload instead of calling this one again.
    AmfValue copy = value;
    return FromAmf(std::move(copy));
}

}  // namespace tulvane
