#pragma once

#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/data/RecordWrite.h"

namespace tulvane {

// The data store's only road to its storage: loads, the comparison that queues the
// save actions, and the send of what is queued.
class IStorageInterface {
public:
    virtual ~IStorageInterface() = default;

    virtual void initStorage() = 0;
    virtual bool hasData() const = 0;
    virtual void clearData() = 0;
    // A save is in flight.
    virtual bool isBusy() const = 0;
    virtual std::vector<std::string> pendingActionTypes() const = 0;
    virtual std::vector<std::string> currentActionTypes() const = 0;
    virtual void loadDataObject(const Value& uid, const std::string& key, const Value& hashCode,
                                const Callback& callback) = 0;
    virtual void loadHashObject(const Value& uid, const std::string& key,
                                const Callback& callback) = 0;
    virtual void loadHashField(const Value& uid, const std::string& key, const Value& fieldKey,
                               const Callback& callback) = 0;
    // Runs the comparison of the player's containers with the snapshot, which queues
    // what differs; whether anything is queued to send.
    virtual bool shouldSave(const Value& savableData, const Value& snapshot) = 0;
    virtual void doSave(const Value& saveData, std::vector<Callback> successCallbackList = {},
                        std::vector<Callback> failCallbackList = {}) = 0;
    // The record writes that the next `doSave` will send, oldest first.
    virtual std::vector<RecordWrite> queuedRecordWrites() const = 0;
};

}  // namespace tulvane
