#pragma once

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"

namespace tulvane::gameserver {

class ActionBatch;

// The actions on a player's records: "GetField" and "UpdateField" of the top-level
// record "user", "GetHashObject", "GetHashField" and "UpdateHashField" of the keyed
// collections. A player reads only its own records, whatever `uid` the action names.
// Of the collections, "client" and "gifts" are the client's to write; "discountCode"
// belongs to the server, so a client's write to it is taken and ignored (clients send
// back what the server pushed); "interaction" holds what other players sent, and its
// receiver may only remove entries. An update carries `value` or the guarded members
// (`hashedValue`, `hashCode`, `hash`; a guarded write that does not hold is 212), and
// a null value deletes; a record that could not be answered again (a member without a
// name, or nested deeper than an answer may carry) is refused. Reads answer `data`, or, for a
// "GetField" with a `hashCode`, the guarded answer for that nonce. Refusals are per-action errors
// with the code 200 unless told otherwise; a refused action changes nothing.
class StorageActions {
public:
    static constexpr const char* kUserRecord = "user";

    static void AddTo(ActionBatch& batch);

    static Value GetField(const CallContext& call, const Value& action);
    static Value GetHashObject(const CallContext& call, const Value& action);
    static Value GetHashField(const CallContext& call, const Value& action);
    static Value UpdateField(const CallContext& call, const Value& action);
    static Value UpdateHashField(const CallContext& call, const Value& action);
};

}  // namespace tulvane::gameserver
