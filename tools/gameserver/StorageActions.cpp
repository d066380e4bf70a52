/*
 * Serves reads and writes of a player's stored records. Reads pass a check of the named user id
 * first; writes go to the session's player without consulting that id. Each action validates its
 * key, and an update also its carried value, before the store is changed, so a refusal leaves the
 * records as they were. A table of collections decides which keys exist and what a client's write
 * to each may do.
 */
#include "gameserver/StorageActions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CommUtil.h"
#include "gameserver/ActionBatch.h"
#include "gameserver/ErrorAnswer.h"
#include "gameserver/GuardedValue.h"
#include "gameserver/RewardActions.h"
#include "gameserver/ServerStore.h"
#include "platform/amf/AmfLimits.h"

namespace tulvane::gameserver {

namespace {

// What UpdateHashField does with a valid client write: store or delete it, answer success without
// storing, or accept deletions only. Reads do not look at this.
enum class Writes : std::uint8_t { Client, IgnoredServerOwned, RemovalOnly };

struct Collection {
    std::string_view key;
    Writes writes;
};

// A key missing here is refused for reads and writes alike, so a new collection needs a row before
// clients can reach it.
constexpr std::array<Collection, 4> kCollections = {{
    {"client", Writes::Client},
    {"gifts", Writes::Client},
    {"discountCode", Writes::IgnoredServerOwned},
    {"interaction", Writes::RemovalOnly},
}};

// Counted in bytes, so a key with multi-byte characters reaches the limit with fewer than 256 of
// them.
constexpr std::size_t kMaxFieldKeyBytes = 256;

// A collection's answer carries its records four levels down ({actionReturnList: {id:
// {data: {field key: record}}}}), and it must stay within the AMF nesting bound for the
// server to write it and the client to read it: so deep and no deeper may a record nest,
// the record itself counting 1.
constexpr std::size_t kMaxRecordNesting = platform::amf::AmfLimits{}.maxDepth - 4;

// The pointer leads into the constant table and stays valid; null means an unknown key or one that
// is not text.
const Collection* CollectionOf(const Value& key) {
    if (!key.isText()) return nullptr;
    for (const Collection& c : kCollections) {
        if (c.key == key.asText()) return &c;
    }
    return nullptr;
}

Value Refused(const std::string& text, int code = CommUtil::ERROR_USER_NOT_ALLOWED) {
    return ErrorAnswer::Of(code, text);
}

Value Done() {
    return Value::NewBag();
}

Value DataEntry(Value data) {
    return Value::BagOf({{"data", std::move(data)}});
}

// A user id as the gateway reads one from a session block: a text, or a number as its
// text.
std::optional<std::string> UidOf(const Value& uid) {
    // Numbers become text so that they can be compared with the session's user id; an infinite or
    // NaN number counts as no id.
    if (uid.isNumber() && std::isfinite(uid.asNumber())) return Lang::NumberToText(uid.asNumber());
    if (uid.isText() && !uid.asText().empty()) return uid.asText();
    return std::nullopt;
}

// Nothing when the action may read the records it names, else its refusal.
std::optional<Value> RefusalOfRead(const CallContext& call, const Value& action) {
    const auto uid = UidOf(action["uid"]);
    if (!uid) return Refused("malformed action");
    if (*uid != call.userId) return Refused("another player's records");
    return std::nullopt;
}

std::optional<std::string> FieldKeyOf(const Value& fieldKey) {
    if (!fieldKey.isText() || fieldKey.asText().empty() ||
        fieldKey.asText().size() > kMaxFieldKeyBytes) {
        return std::nullopt;
    }
    return fieldKey.asText();
}

// The record an update carries, or its refusal: a map, or null to delete.
struct Carried {
    Value value;
    // When this is empty, the value is either null or a map that passed Answerable.
    std::optional<Value> refusal;
};

// Whether a record can be answered as it would be stored: AMF ends a member list at an
// empty name, so a member without one could be kept but never written back.
bool Answerable(const Value& value, std::size_t nesting) {
    // Maps and lists each count one level, plain values none. A record {a: [1]} reaches level 2:
    // the map is 1 and the list 2. The limit is tested before going into the members, which also
    // bounds the recursion.
    if (value.isBag()) {
        if (nesting > kMaxRecordNesting) return false;
        for (const auto& [name, member] : *value.asBag()) {
            if (name.empty() || !Answerable(member, nesting + 1)) return false;
        }
    } else if (value.isList()) {
        if (nesting > kMaxRecordNesting) return false;
        for (const Value& element : *value.asList()) {
            if (!Answerable(element, nesting + 1)) return false;
        }
    }
    return true;
}

// Brings the plain and the guarded form of an update to one checked value, so the update actions
// need not know which was sent.
Carried CarriedValue(const Value& action) {
    Value value;
    if (GuardedValue::IsCarriedBy(action)) {
        // With both forms present there would be two candidates for the record, so neither is
        // taken.
        if (action.has("value")) return {{}, Refused("a value and a guarded value")};
        auto opened = GuardedValue::Open(action);
        if (!opened) {
            return {{}, Refused("the guarded value does not hold", CommUtil::ERROR_INVALID_HASH)};
        }
        value = std::move(*opened);
    } else {
        if (!action.has("value")) return {{}, Refused("malformed action")};
        value = action["value"];
    }
    // From here on deletion has a single form, null, whether the value came as unset or as null.
    if (value.isUnset()) value = Value::Null();
    if (!value.isNull() && !value.isBag()) return {{}, Refused("a record is a map")};
    if (!Answerable(value, 1)) return {{}, Refused("a record that could not be read back")};
    return {std::move(value), std::nullopt};
}

}  // namespace

void StorageActions::AddTo(ActionBatch& batch) {
    batch.addHandler("GetField", &StorageActions::GetField);
    batch.addHandler("GetHashObject", &StorageActions::GetHashObject);
    batch.addHandler("GetHashField", &StorageActions::GetHashField);
    batch.addHandler("UpdateField", &StorageActions::UpdateField);
    batch.addHandler("UpdateHashField", &StorageActions::UpdateHashField);
}

Value StorageActions::GetField(const CallContext& call, const Value& action) {
    if (auto refused = RefusalOfRead(call, action)) return std::move(*refused);
    if (action["key"] != Value(kUserRecord)) return Refused("no such record");
    const Value& nonce = action["hashCode"];
    // A nonce that is present but empty or not text is refused, rather than answered in the
    // unguarded form.
    if (action.has("hashCode") && (!nonce.isText() || nonce.asText().empty())) {
        return Refused("malformed action");
    }
    Value stored = call.store.record(call.userId, kUserRecord);
    // A player without a record still gets an answer, with null in the record's place.
    if (stored.isUnset()) stored = Value::Null();
    return nonce.isText() ? GuardedValue::ReadAnswer(nonce.asText(), stored)
                          : DataEntry(std::move(stored));
}

Value StorageActions::GetHashObject(const CallContext& call, const Value& action) {
    if (auto refused = RefusalOfRead(call, action)) return std::move(*refused);
    const Collection* collection = CollectionOf(action["key"]);
    if (!collection) return Refused("no such collection");
    return DataEntry(call.store.fields(call.userId, std::string(collection->key)));
}

Value StorageActions::GetHashField(const CallContext& call, const Value& action) {
    if (auto refused = RefusalOfRead(call, action)) return std::move(*refused);
    const Collection* collection = CollectionOf(action["key"]);
    if (!collection) return Refused("no such collection");
    const auto fieldKey = FieldKeyOf(action["fieldKey"]);
    if (!fieldKey) return Refused("malformed action");
    Value stored = call.store.field(call.userId, std::string(collection->key), *fieldKey);
    return DataEntry(stored.isUnset() ? Value::Null() : std::move(stored));
}

Value StorageActions::UpdateField(const CallContext& call, const Value& action) {
    if (action["key"] != Value(kUserRecord)) return Refused("no such record");
    Carried carried = CarriedValue(action);
    if (carried.refusal) return std::move(*carried.refusal);
    if (carried.value.isNull()) {
        call.store.deleteRecord(call.userId, kUserRecord);
    } else {
        // What is stored is the result of Settled, not the client's record as sent, so the two can
        // differ.
        call.store.putRecord(call.userId, kUserRecord, RewardActions::Settled(call, carried.value),
                             call.now);
    }
    return Done();
}

// Key, field key and value are checked before the collection's write rule is applied, so a
// malformed update of "discountCode" is refused, while a well-formed one is answered as done.
Value StorageActions::UpdateHashField(const CallContext& call, const Value& action) {
    const Collection* collection = CollectionOf(action["key"]);
    if (!collection) return Refused("no such collection");
    const auto fieldKey = FieldKeyOf(action["fieldKey"]);
    if (!fieldKey) return Refused("malformed action");
    Carried carried = CarriedValue(action);
    if (carried.refusal) return std::move(*carried.refusal);
    const std::string key(collection->key);
    switch (collection->writes) {
        case Writes::IgnoredServerOwned:
            return Done();
        case Writes::RemovalOnly:
            // For "interaction", {a: 1} is refused here, while null goes on to the deletion below.
            if (!carried.value.isNull())
                return Refused("entries of this collection are only removed");
            break;
        case Writes::Client:
            break;
    }
    if (carried.value.isNull()) {
        call.store.deleteField(call.userId, key, *fieldKey);
    } else {
        call.store.putField(call.userId, key, *fieldKey, carried.value, call.now);
    }
    return Done();
}

}  // namespace tulvane::gameserver
