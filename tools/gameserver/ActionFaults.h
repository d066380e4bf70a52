#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "gameserver/ActionFault.h"

namespace tulvane::gameserver {

// Faults waiting for the next actions of each type, one fault per action, and refusals
// waiting for the next batches, one per batch. Used by the server's threads and a
// test's at once.
class ActionFaults {
public:
    struct BatchError {
        int code = 0;
        std::string text;
    };

    void add(const std::string& type, ActionFault fault);
    // The fault for this action of the type, taken off its queue.
    std::optional<ActionFault> take(const std::string& type);

    void failNextBatch(BatchError error);
    // The refusal of this batch, taken off its queue.
    std::optional<BatchError> takeBatchError();

    void clear();

private:
    std::mutex mMutex;
    std::map<std::string, std::deque<ActionFault>> mActions;
    std::deque<BatchError> mBatches;
};

}  // namespace tulvane::gameserver
