/*
 * Passes storage calls on to the shared action queue and keeps no state of its own. Loads become
 * queued actions that carry their callback. A save takes two steps: `shouldSave` compares the
 * records with the snapshot, which queues the differences, and `doSave` then starts sending the
 * queue. Between the two, `queuedRecordWrites` can tell which records are about to go out, by
 * reading the queued actions' data without changing them.
 */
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
    // The queue may have no pending set at all, which gives an empty list just as an empty set
    // does.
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
    // The queue takes the callback before the hash code, the reverse of this method's own order.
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
    // The comparison has to come first: the changes it finds become pending actions, and asking
    // before it would miss them.
    SnapshotDiff::Run(savableData, snapshot);
    return ActionManager::Get().hasPendingActions();
}

// The save data goes unused because what is sent is already in the queue by now.
void NetStorageInterface::doSave(const Value&, std::vector<Callback> successCallbackList,
                                 std::vector<Callback> failCallbackList) {
    ActionManager::Get().start(std::move(successCallbackList), std::move(failCallbackList));
}

namespace {

// The members of an action that name a record write, found in one walk over its data.
struct WriteMembers {
    const Value* type = nullptr;
    const Value* key = nullptr;
    const Value* fieldKey = nullptr;
    const Value* hashedValue = nullptr;
    const Value* value = nullptr;

    // The pointers refer into the bag that was walked, so they hold only while that bag lives and
    // its members stay put. A name that is not found leaves its pointer null.
    explicit WriteMembers(const Bag& data) {
        for (const auto& [name, member] : data) {
            if (name == "type") {
                type = &member;
            } else if (name == "key") {
                key = &member;
            } else if (name == "fieldKey") {
                fieldKey = &member;
            } else if (name == "hashedValue") {
                hashedValue = &member;
            } else if (name == "value") {
                value = &member;
            }
        }
    }

    bool isRecordWrite() const {
        if (!type || !type->isText()) return false;
        const std::string& text = type->asText();
        return text == "UpdateField" || text == "UpdateHashField";
    }
};

// A member that is missing and one that is present but holds nothing are treated alike.
bool None(const Value* member) {
    return !member || member->isNone();
}

}  // namespace

std::vector<RecordWrite> NetStorageInterface::queuedRecordWrites() const {
    std::vector<RecordWrite> writes;
    const auto& pending = ActionManager::Get().pendingActions();
    if (!pending) return writes;
    // An upper bound, since actions that are not record writes are skipped below.
    writes.reserve(pending->size());
    for (const auto& [id, action] : *pending) {
        const auto& data = action->data().asBag();
        if (!data) continue;
        const WriteMembers members(*data);
        if (!members.isRecordWrite()) continue;
        std::string recordKey = None(members.key) ? std::string() : Lang::ToText(*members.key);
        // A write without a field key names a top-level record, which RecordWrite expects as a
        // none value.
        Value fieldKey = None(members.fieldKey) ? Value::Null() : *members.fieldKey;
        // The batch that takes the action owns it until its callbacks, the only readers
        // of its writes' acknowledgement, have run.
        auto acknowledged = [queued = action.get()] { return queued->answered(); };
        // A text here selects the guarded constructor, which keeps the JSON and decodes it only on
        // request. Otherwise the plain `value` is carried, and a missing one becomes null, which
        // RecordWrite reads as a deletion.
        if (members.hashedValue && members.hashedValue->isText()) {
            writes.emplace_back(std::move(recordKey), std::move(fieldKey),
                                members.hashedValue->asText(), std::move(acknowledged));
        } else {
            writes.emplace_back(std::move(recordKey), std::move(fieldKey),
                                None(members.value) ? Value::Null() : *members.value,
                                std::move(acknowledged));
        }
        // Both branches have just appended one write, so the last one belongs to this action.
        writes.back().setOrigin(action->origin().get());
    }
    return writes;
}

}  // namespace tulvane
