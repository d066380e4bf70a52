#pragma once

#include <functional>
#include <map>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"

namespace tulvane::gameserver {

// The answer to a batch of actions: `{timestamp, actionReturnList}` with one reply entry
// per action id of the batch. Entries are made in ascending order of the action ids
// (ids that are not whole numbers last, in the batch's order). An entry that is not an
// action, whose `actionId` differs from its id, or whose type has no handler gets a
// per-action `error` with the code 200.
class ActionBatch {
public:
    // Gives the reply entry of one action (`data`, rows, records, or `error`).
    using Handler = std::function<Value(const CallContext& call, const Value& action)>;

    ActionBatch();

    void addHandler(const std::string& type, Handler handler);
    // The batch must be a map (the caller refuses anything else).
    Value answer(const CallContext& call, const Value& batch) const;

private:
    Value entryFor(const CallContext& call, const std::string& id, const Value& action) const;

    std::map<std::string, Handler> mHandlers;
};

}  // namespace tulvane::gameserver
