#include "framework/data/NetStorageInterface.h"

#include "framework/comm/ActionManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/data/DataManager.h"
#include "framework/data/SnapshotDiff.h"

namespace tulvane {

NetStorageInterface::NetStorageInterface(const std::string&) {}

bool NetStorageInterface::hasData() const {
    return !SessionData::Get().isNewUser() && !Config::IsLocal;
}

bool NetStorageInterface::isBusy() const {
    return ActionManager::Get().isBusy();
}

std::vector<std::string> NetStorageInterface::pendingActionTypes() const {
    std::vector<std::string> types;
    if (const auto& pending = ActionManager::Get().pendingActions()) {
        for (const auto& [id, action] : *pending) types.push_back(action->type());
    }
    return types;
}

std::vector<std::string> NetStorageInterface::currentActionTypes() const {
    const auto& current = ActionManager::Get().currentSendObject();
    return current ? current->actionTypes() : std::vector<std::string>();
}

void NetStorageInterface::loadDataObject(const Value& uid, const std::string& key,
                                         const Value& hashCode, const Callback& callback) {
    ActionManager::Get().queueGetFieldAction(uid, Value(key), callback, hashCode);
}

void NetStorageInterface::loadHashObject(const Value& uid, const std::string& key,
                                         const Callback& callback) {
    ActionManager::Get().queueGetHashObjectAction(uid, Value(key), callback);
}

void NetStorageInterface::loadHashField(const Value& uid, const std::string& key,
                                        const Value& fieldKey, const Callback& callback) {
    ActionManager::Get().queueGetHashFieldAction(uid, Value(key), fieldKey, callback);
}

bool NetStorageInterface::shouldSave(const Value& savableData, const Value& snapshot) {
    SnapshotDiff::Run(savableData, snapshot);
    return ActionManager::Get().hasPendingActions();
}

void NetStorageInterface::doSave(const Value&, std::vector<Callback> successCallbackList,
                                 std::vector<Callback> failCallbackList) {
    ActionManager::Get().start(std::move(successCallbackList), std::move(failCallbackList));
}

std::vector<RecordWrite> NetStorageInterface::queuedRecordWrites() const {
    std::vector<RecordWrite> writes;
    const auto& pending = ActionManager::Get().pendingActions();
    if (!pending) return writes;
    writes.reserve(pending->size());
    for (const auto& [id, action] : *pending) {
        const std::string type = action->type();
        if (type != "UpdateField" && type != "UpdateHashField") continue;
        const Value& data = action->data();
        const Value& key = data["key"];
        std::string recordKey = key.isNone() ? std::string() : Lang::ToText(key);
        Value fieldKey = data["fieldKey"].isNone() ? Value::Null() : data["fieldKey"];
        auto acknowledged = [action = action] { return action->answered(); };
        if (const Value& guarded = data["hashedValue"]; guarded.isText()) {
            writes.emplace_back(std::move(recordKey), std::move(fieldKey), guarded.asText(),
                                std::move(acknowledged));
        } else {
            const Value& value = data["value"];
            writes.emplace_back(std::move(recordKey), std::move(fieldKey),
                                value.isNone() ? Value::Null() : value, std::move(acknowledged));
        }
    }
    return writes;
}

}  // namespace tulvane
