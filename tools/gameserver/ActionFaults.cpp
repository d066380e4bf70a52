/*
 * Keeps planned faults in first-in, first-out queues, one per action type and one for whole
 * batches. Each method holds the same mutex throughout, and a fault is moved out and returned by
 * value, so no caller holds a reference into a queue.
 */
#include "gameserver/ActionFaults.h"

namespace tulvane::gameserver {

void ActionFaults::add(const std::string& type, ActionFault fault) {
    std::lock_guard lock(mMutex);
    mActions[type].push_back(std::move(fault));
}

std::optional<ActionFault> ActionFaults::take(const std::string& type) {
    std::lock_guard lock(mMutex);
    auto it = mActions.find(type);
    // A queue that has run empty stays in the map, so both cases mean no fault.
    if (it == mActions.end() || it->second.empty()) return std::nullopt;
    ActionFault fault = std::move(it->second.front());
    it->second.pop_front();
    return fault;
}

void ActionFaults::failNextBatch(BatchError error) {
    std::lock_guard lock(mMutex);
    mBatches.push_back(std::move(error));
}

std::optional<ActionFaults::BatchError> ActionFaults::takeBatchError() {
    std::lock_guard lock(mMutex);
    if (mBatches.empty()) return std::nullopt;
    BatchError error = std::move(mBatches.front());
    mBatches.pop_front();
    return error;
}

void ActionFaults::clear() {
    std::lock_guard lock(mMutex);
    mActions.clear();
    mBatches.clear();
}

}  // namespace tulvane::gameserver
