#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"

namespace tulvane::gameserver {

class ActionFaults;

// The answer to a batch of actions: `{timestamp, actionReturnList}` with one reply entry
// per action id of the batch. Actions run in ascending numeric order of their ids (ids
// that are not whole numbers last, in the batch's order), never in the order of their
// texts: the later of two updates of one record is the one kept. An entry that is not
// an action, whose `actionId` differs from its id, or whose type has no handler gets a
// per-action `error` with the code 200. The first action whose entry is an error ends
// the batch, as it ends the client's handling of the reply: what the actions before it
// did is kept, it and every later action change nothing, and each later one answers
// the error "not applied". The caller runs the whole answer as one transaction.
class ActionBatch {
public:
    // Gives the reply entry of one action (`data`, rows, records, or `error`).
    using Handler = std::function<Value(const CallContext& call, const Value& action)>;
    // The lowest and the highest of a batch's action ids that are whole numbers.
    struct IdRange {
        std::int64_t lowest = 0;
        std::int64_t highest = 0;
    };

    explicit ActionBatch(ActionFaults& faults);

    void addHandler(const std::string& type, Handler handler);
    // The batch must be a map (the caller refuses anything else). A batch-wide error
    // waiting in the faults is the whole answer, and nothing of the batch runs.
    Value answer(const CallContext& call, const Value& batch) const;
    // None for a batch without such ids (an empty batch).
    static std::optional<IdRange> IdsOf(const Value& batch);

private:
    // Unset when a fault leaves the action out of the reply.
    Value entryFor(const CallContext& call, const std::string& id, const Value& action) const;

    ActionFaults& mFaults;
    std::map<std::string, Handler> mHandlers;
};

}  // namespace tulvane::gameserver
