#pragma once

#include <string>
#include <vector>

#include "framework/data/IStorageInterface.h"

namespace tulvane {

// Storage on the game server, through the action queue.
class NetStorageInterface : public IStorageInterface {
public:
    // The location means nothing to the server's storage.
    explicit NetStorageInterface(const std::string& location = std::string());

    void initStorage() override {}
    // False for a new player or in local mode.
    bool hasData() const override;
    void clearData() override {}
    bool isBusy() const override;
    std::vector<std::string> pendingActionTypes() const override;
    std::vector<std::string> currentActionTypes() const override;
    void loadDataObject(const Value& uid, const std::string& key, const Value& hashCode,
                        const Callback& callback) override;
    void loadHashObject(const Value& uid, const std::string& key,
                        const Callback& callback) override;
    void loadHashField(const Value& uid, const std::string& key, const Value& fieldKey,
                       const Callback& callback) override;
    // True when any action is queued, whoever queued it.
    bool shouldSave(const Value& savableData, const Value& snapshot) override;
    void doSave(const Value& saveData, std::vector<Callback> successCallbackList = {},
                std::vector<Callback> failCallbackList = {}) override;
    std::vector<RecordWrite> queuedRecordWrites() const override;
};

}  // namespace tulvane
