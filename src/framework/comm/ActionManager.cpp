/*
 * Queues server actions, sends them in batches one at a time and hands each reply entry to the
 * action that asked for it. The queue methods build an action's data and file it under the next
 * id; `start` wraps what is pending into a batch with a serial and lines it up. `send` passes the
 * batch to the gateway, whose outcome returns with that serial to `onResult`, `onFault` or
 * `onCallFailed`. A batch gives up its place through `advance`, which sends the next one before
 * the finished batch's callbacks run.
 */
#include "framework/comm/ActionManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "framework/comm/AMFManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/StringUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Md5.h"

namespace tulvane {

namespace {

// Length of the random code that `PutValue` puts in front of the text it hashes.
constexpr int kCodeLength = 10;
// The members that the queue adds to every action: type, platform and id.
constexpr std::size_t kQueueMembers = 3;
const std::string kUpdateField = "UpdateField";
const std::string kUpdateHashField = "UpdateHashField";

// Reply entry keys in ascending numeric order: "10" after "2". Keys that are not
// numbers come last, in the reply's order.
std::vector<std::string> NumericOrder(const Value& list) {
    std::vector<std::pair<double, std::string>> keys;
    if (const auto& bag = list.asBag()) {
        for (const auto& [key, value] : *bag) keys.emplace_back(Lang::TextToNumber(key), key);
    }
    // Keys that are not numbers convert to NaN, and a plain `<` on those would break the ordering
    // that the sort requires. Here NaN is below nothing and every number is below NaN, so "10",
    // "x", "2" becomes "2", "10", "x". The stable sort keeps several such keys in the reply's
    // order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        if (std::isnan(a.first)) return false;
        return std::isnan(b.first) || a.first < b.first;
    });
    std::vector<std::string> ordered;
    for (auto& [number, key] : keys) ordered.push_back(std::move(key));
    return ordered;
}

// An empty text counts as no hash. The result decides whether an action's callback gets the whole
// entry or just its data.
bool HasHash(const Value& entry) {
    const Value& hash = entry["hash"];
    return !hash.isNone() && !(hash.isText() && hash.asText().empty());
}

std::string ErrorText(const Value& error) {
    return "Server Return Error: " + Lang::ToText(error["errorCode"]) + " - " +
           Lang::ToText(error["errorText"]);
}

}  // namespace

ActionManager::ActionManager(Token token) : Singleton(token) {
    reset();
}

// Ids start again at 1, but the batch serial is left running: a late answer to a batch sent before
// the reset can then never match a batch sent after it. Pending and waiting actions are discarded
// without running their fail callbacks.
void ActionManager::reset() {
    mNextId = 0;
    mFailureCallbackList.clear();
    mIsBusy = false;
    mPendingActions.reset();
    mCurrentSendObject.reset();
    mPendingSendObjectList.clear();
}

bool ActionManager::AdminMode() {
    return SessionData::Get().adminMode();
}

// ---- Queueing ----

std::shared_ptr<Action> ActionManager::queueAction(const std::string& actionType,
                                                   const Value& actionData,
                                                   const Callback& callback, const Value& hashCode,
                                                   bool ignoreError) {
    // Anything that is not a bag is replaced by an empty one, so the members set below have
    // somewhere to go.
    const Value data = actionData.isBag() ? actionData : Value::NewBag();
    // Room for the members added here: the bag grows once.
    data.asBag()->reserve(data.size() + 4);
    const std::int32_t id = ++mNextId;
    Callback answer = callback;
    if (!hashCode.isNone()) {
        // The code travels with the action and is also kept in the wrapped callback, which checks
        // the answer against it. The caller's callback then sees only data that passed. The id is
        // taken before this because the check names it in its error report.
        data.set("hashCode", hashCode);
        answer = NonceCheck(Lang::ToText(hashCode), callback, id);
    }
    data.set("type", actionType);
    data.set("platform", SessionData::Get().platform());
    data.set("actionId", id);
    return file(id, data, std::move(answer), ignoreError);
}

// The quicker path for callers that build all members themselves. The three members are appended
// without looking for duplicates, so callers must not supply a type, platform or actionId of their
// own.
std::shared_ptr<Action> ActionManager::queueMembers(const std::string& actionType,
                                                    std::vector<Bag::Member> members,
                                                    const Callback& callback) {
    const std::int32_t id = ++mNextId;
    members.emplace_back("type", actionType);
    members.emplace_back("platform", SessionData::Get().platform());
    members.emplace_back("actionId", id);
    return file(id, Value(std::make_shared<Bag>(std::move(members))), callback, false);
}

std::shared_ptr<Action> ActionManager::file(std::int32_t id, Value data, Callback callback,
                                            bool ignoreError) {
    // The map is made with the first action after `start` took the former one. A batch started
    // with nothing queued therefore has no map at all, which `FirstUnanswered` allows for.
    if (!mPendingActions) mPendingActions = std::make_shared<Action::Map>();
    auto action = std::make_shared<Action>(std::move(data), std::move(callback), ignoreError);
    mPendingActions->add(id, action);
    return action;
}

// Adds the value either plainly or guarded by a hash. Guarded, it becomes three members: the JSON
// text, a fresh random code, and the MD5 of the code followed by the text. For the value 5 and a
// code K, the hash is that of K with "5" appended.
void ActionManager::PutValue(std::vector<Bag::Member>& members, const Value& value,
                             bool createHash) {
    if (!createHash) {
        // An unset member would vanish when written, so it is sent as null.
        members.emplace_back("value", value.isUnset() ? Value::Null() : value);
        return;
    }
    // The value is encoded once, so the text hashed is exactly the text sent and the two cannot
    // differ in member order or number format.
    std::string text = CompatibilityUtil::JSONEncode(value);
    const std::string code = StringUtil::GenerateRandomString(kCodeLength);
    // This must come before the next line, which moves the text away.
    std::string hash = platform::Md5::Hex(code + text);
    members.emplace_back("hashedValue", std::move(text));
    members.emplace_back("hashCode", code);
    members.emplace_back("hash", std::move(hash));
}

// Wraps a callback so that it runs only for an answer whose hash matches the code sent with the
// action. The wrapper expects the whole reply entry, which `handleEntry` passes on when the entry
// has a hash. An entry without one arrives as its bare data, and fails the check unless that data
// itself holds a matching pair.
Callback ActionManager::NonceCheck(const std::string& nonce, const Callback& callback,
                                   std::int32_t actionId) {
    return Callback([nonce, callback, actionId](Value entry) {
        const Value& hashedData = entry["hashedData"];
        const Value& hash = entry["hash"];
        // The type tests stand before the reads as text. An empty code never passes, since the
        // hash would then depend on nothing but the data it came with.
        const bool valid = !nonce.empty() && hashedData.isText() && hash.isText() &&
                           platform::Md5::Hex(nonce + hashedData.asText()) == hash.asText();
        if (!valid) {
            Debug::Error("Guarded answer of action " + std::to_string(actionId) +
                         " failed its check; its data was not taken");
            return;
        }
        // `hashedData` and `hash` refer into the entry, so neither is read again once `set` has
        // added a member to it.
        const Value data = CompatibilityUtil::JSONDecode(hashedData.asText(), true);
        entry.set("data", data);
        if (callback) FunctionUtil::CallWithOptionalArgs(callback, data);
    });
}

std::shared_ptr<Action> ActionManager::queueGetAction(const std::string& actionType,
                                                      const Value& uid, const Value& key,
                                                      const Value& fieldKey,
                                                      const Callback& callback,
                                                      const Value& hashCode) {
    const Value data = Value::BagOf({{"uid", uid}, {"key", key}});
    // `GetField` and `GetHashObject` actions pass an unset field key, and the member is then
    // absent instead of null.
    if (!fieldKey.isNone()) data.set("fieldKey", fieldKey);
    return queueAction(actionType, data, callback, hashCode);
}

// Carries no data of its own. As entries are handled in ascending id order, its callback runs
// after those of the actions queued before it in the same batch.
std::shared_ptr<Action> ActionManager::queueEmptyAction(const Callback& callback) {
    return queueAction("Empty", Value::NewBag(), callback);
}

std::shared_ptr<Action> ActionManager::queueUpdateAction(const Value& key, const Value& fieldKey,
                                                         const Value& value,
                                                         const Callback& callback,
                                                         bool createHash) {
    if (key.isNone()) {
        Debug::Assert(false, "Action queued with null key.", Debug::LEVEL_ERROR);
        return nullptr;
    }
    // Nothing is queued in admin mode. The null result is an ordinary outcome that callers have to
    // expect, here and in the other methods with this test.
    if (AdminMode()) return nullptr;
    // Made whole in the order the members are sent: the key, the field key, the value
    // (or its three guarded members), then the queue's three.
    std::vector<Bag::Member> members;
    // Room for the members added here and for the three that `queueMembers` appends, so the vector
    // grows once. A plain value without a field key needs 1 + 1 + 3 = 5, a guarded one with a
    // field key 2 + 3 + 3 = 8.
    members.reserve((fieldKey.isNone() ? 1 : 2) + (createHash ? 3 : 1) + kQueueMembers);
    members.emplace_back("key", key);
    if (!fieldKey.isNone()) members.emplace_back("fieldKey", fieldKey);
    PutValue(members, value, createHash);
    // The field key alone decides the type: without one the action updates a field, with one an
    // entry of a hash.
    return queueMembers(fieldKey.isNone() ? kUpdateField : kUpdateHashField, std::move(members),
                        callback);
}

std::shared_ptr<Action> ActionManager::queueGetFieldAction(const Value& uid, const Value& key,
                                                           const Callback& callback,
                                                           const Value& hashCode) {
    return queueGetAction("GetField", uid, key, Value(), callback, hashCode);
}

std::shared_ptr<Action> ActionManager::queueGetHashObjectAction(const Value& uid, const Value& key,
                                                                const Callback& callback) {
    return queueGetAction("GetHashObject", uid, key, Value(), callback);
}

std::shared_ptr<Action> ActionManager::queueGetHashFieldAction(const Value& uid, const Value& key,
                                                               const Value& fieldKey,
                                                               const Callback& callback) {
    return queueGetAction("GetHashField", uid, key, fieldKey, callback);
}

std::shared_ptr<Action> ActionManager::queueGetLeaderboardCountAction(
    const Value& name, bool isGlobal, const Callback& callback, double minScore, double maxScore) {
    return queueAction("GetLeaderboardCount",
                       Value::BagOf({{"key", name},
                                     {"isGlobal", isGlobal},
                                     {"minScore", minScore},
                                     {"maxScore", maxScore}}),
                       callback);
}

std::shared_ptr<Action> ActionManager::queueGetLeaderboardMemberRankAction(
    const Value& name, bool isGlobal, const Value& member, bool reverse, const Callback& callback) {
    return queueAction(
        "GetLeaderboardMemberRank",
        Value::BagOf(
            {{"key", name}, {"isGlobal", isGlobal}, {"member", member}, {"reverse", reverse}}),
        callback);
}

std::shared_ptr<Action> ActionManager::queueGetLeaderboardMemberScoreAction(
    const Value& name, bool isGlobal, const Value& member, const Callback& callback) {
    return queueAction("GetLeaderboardMemberScore",
                       Value::BagOf({{"key", name}, {"isGlobal", isGlobal}, {"member", member}}),
                       callback);
}

std::shared_ptr<Action> ActionManager::queueGetLeaderboardRangeAction(
    const Value& name, bool isGlobal, double min, double max, bool byScore,
    const Callback& callback, bool reverse, bool includeNames, bool includeScores, double offset,
    double count) {
    return queueAction("GetLeaderboardRange",
                       Value::BagOf({{"key", name},
                                     {"isGlobal", isGlobal},
                                     {"min", min},
                                     {"max", max},
                                     {"byScore", byScore},
                                     {"reverse", reverse},
                                     {"includeNames", includeNames},
                                     {"includeScores", includeScores},
                                     {"offset", offset},
                                     {"count", count}}),
                       callback);
}

std::shared_ptr<Action> ActionManager::queueUpdateLeaderboardAction(const Value& name,
                                                                    bool isGlobal,
                                                                    const Value& score,
                                                                    const Callback& callback,
                                                                    bool createHash) {
    // The name is tested before admin mode, so a missing name is reported there as well.
    if (name.isNone()) {
        Debug::Assert(false, "Action queued with null name.", Debug::LEVEL_ERROR);
        return nullptr;
    }
    if (AdminMode()) return nullptr;
    std::vector<Bag::Member> members;
    // Key and isGlobal, the score plain or guarded, and the queue's three: 6 members, or 8 with a
    // hash.
    members.reserve(2 + (createHash ? 3 : 1) + kQueueMembers);
    members.emplace_back("key", name);
    members.emplace_back("isGlobal", isGlobal);
    PutValue(members, score, createHash);
    return queueMembers("UpdateLeaderboard", std::move(members), callback);
}

std::shared_ptr<Action> ActionManager::queueCheckNameAction(const Value& name,
                                                            const Callback& callback) {
    return queueAction("CheckName", Value::BagOf({{"name", name}}), callback);
}

std::shared_ptr<Action> ActionManager::queueSetNameAction(const Value& name,
                                                          const Callback& callback,
                                                          bool checkName) {
    return queueAction("SetName", Value::BagOf({{"name", name}, {"checkName", checkName}}),
                       callback);
}

std::shared_ptr<Action> ActionManager::queueAssignKongNameAction(const Callback& callback) {
    return queueAction("AssignKongName", Value::NewBag(), callback);
}

std::shared_ptr<Action> ActionManager::queueGetFriendsInfoAction(const Callback& callback,
                                                                 bool ignoreError) {
    // The unset value stands for the hash code, so the answer goes to the callback unchecked.
    return queueAction("GetFriendsInfo", Value::NewBag(), callback, Value(), ignoreError);
}

std::shared_ptr<Action> ActionManager::queueGetPendingBuyListAction(const Callback& callback) {
    return queueAction("GetPendingBuyList", Value::NewBag(), callback);
}

std::shared_ptr<Action> ActionManager::queueClearPendingBuyListAction(const Callback& callback,
                                                                      const Value& ids) {
    if (AdminMode()) return nullptr;
    const Value data = Value::NewBag();
    // Without a list the action carries no ids member at all.
    if (ids.isList()) data.set("ids", ids);
    return queueAction("ClearPendingBuyList", data, callback);
}

std::shared_ptr<Action> ActionManager::queueCurrencyBuyConfirmationAction(
    const Value& currencyObject, const Callback& callback) {
    // The given object is itself the action's data, with the queue's members added beside its own.
    return queueAction("CurrencyBuyConfirmation", currencyObject, callback);
}

std::shared_ptr<Action> ActionManager::queueAddInteractionAction(const Value& toUid,
                                                                 const Value& value,
                                                                 const Callback& callback,
                                                                 bool ignoreError) {
    if (AdminMode()) return nullptr;
    return queueAction("AddInteraction", Value::BagOf({{"value", value}, {"toUid", toUid}}),
                       callback, Value(), ignoreError);
}

std::shared_ptr<Action> ActionManager::queueAddOpenGraphAction(const Value& graphData,
                                                               const Callback& callback) {
    if (AdminMode()) return nullptr;
    // The last argument is `ignoreError`. An error answer to this action still runs the batch's
    // fail callbacks and the failure listeners, but raises no error.
    return queueAction("PostOpenGraph",
                       Value::BagOf({{"graphType", graphData["type"]},
                                     {"id", graphData["id"]},
                                     {"score", graphData["score"]}}),
                       callback, Value(), true);
}

std::shared_ptr<Action> ActionManager::postHighScore(const Value& score) {
    if (AdminMode()) return nullptr;
    // No callback: nobody waits for the answer, and an error in it is passed over.
    return queueAction("PostOpenGraph", Value::BagOf({{"graphType", "score"}, {"score", score}}),
                       nullptr, Value(), true);
}

std::shared_ptr<Action> ActionManager::queueSendFBRequest(const Value& toUid, const Value& message,
                                                          const Callback& callback) {
    if (AdminMode()) return nullptr;
    return queueAction(
        "PostOpenGraph",
        Value::BagOf({{"graphType", "request"}, {"message", message}, {"recipient", toUid}}),
        callback, Value(), true);
}

std::shared_ptr<Action> ActionManager::queueSendFBNotification(const Value& toUid,
                                                               const Value& message,
                                                               const Value& href,
                                                               const Callback& callback) {
    if (AdminMode()) return nullptr;
    return queueAction("PostOpenGraph",
                       Value::BagOf({{"graphType", "notification"},
                                     {"message", message},
                                     {"recipient", toUid},
                                     {"href", href}}),
                       callback, Value(), true);
}

std::shared_ptr<Action> ActionManager::queueCheckFacebookUserAction(const Value& userFields,
                                                                    const Callback& callback) {
    return queueAction("CheckFacebookUser", Value::BagOf({{"userFields", userFields}}), callback,
                       Value(), true);
}

std::shared_ptr<Action> ActionManager::queueReplaceFacebookDataAction(const Callback& callback) {
    return queueAction("ReplaceFacebookData", Value::NewBag(), callback);
}

// ---- Batches ----

void ActionManager::start(std::vector<Callback> successCallbackList,
                          std::vector<Callback> failCallbackList) {
    auto batch =
        std::make_shared<SendObject>(std::move(mPendingActions), std::move(successCallbackList),
                                     std::move(failCallbackList), ++mLastSerial);
    // Actions queued from now on must open a new map and not join the batch just made.
    mPendingActions.reset();
    // Behind any batch still waiting: a batch never overtakes an older one.
    mPendingSendObjectList.push_back(std::move(batch));
    // When a batch is out already, this one waits until `advance` reaches it.
    if (!mIsBusy) sendNext();
}

// The waiting list must not be empty and no batch may be in flight: `front` on an empty deque is
// undefined, and the current batch would be overwritten.
void ActionManager::sendNext() {
    mCurrentSendObject = std::move(mPendingSendObjectList.front());
    mPendingSendObjectList.pop_front();
    // Set before the send, because a batch that cannot be written goes through `advance` inside
    // `send`, which clears the flag. Set afterwards, it would stay on with nothing in flight.
    mIsBusy = true;
    send();
}

void ActionManager::send() {
    if (!mCurrentSendObject) {
        Debug::Assert(false, "Send called with no send object ready", Debug::LEVEL_ERROR);
        return;
    }
    // The callbacks carry the serial and not the batch, since an answer may come after its batch
    // has failed. If batch 3 ran out of time and batch 4 is out, a late answer to 3 no longer
    // matches and is dropped.
    const std::uint64_t serial = mCurrentSendObject->serial();
    try {
        AMFManager::Get().call("Comm.processActions", mCurrentSendObject->params(),
                               Callback([this, serial](Value result) { onResult(serial, result); }),
                               Callback([this, serial](Value fault) { onFault(serial, fault); }),
                               false, Callback([this, serial] { onCallFailed(serial); }));
    } catch (const std::exception& e) {
        // A batch that cannot be written never leaves: it fails at once instead of
        // holding the queue.
        const auto failed = advance();
        // The next batch may already have been sent from within `advance` at this point. The error
        // is raised last because its report can switch the gateway off, after which no further
        // call would leave.
        RunFailCallbacks(*failed);
        ErrorManager::Get().triggerError(std::string("AMF Comm failure: ") + e.what(), false, true);
    }
}

// Ends the batch in flight and sends the next one waiting, if there is one. With A in flight and B
// and C waiting, A is returned, B leaves and C stays. The returned pointer keeps the finished
// batch alive while the caller still runs its callbacks.
std::shared_ptr<SendObject> ActionManager::advance() {
    std::shared_ptr<SendObject> done = std::move(mCurrentSendObject);
    mCurrentSendObject.reset();
    if (mPendingSendObjectList.empty()) {
        mIsBusy = false;
    } else {
        // Can come back here before it returns: a next batch that fails while being written calls
        // `advance` itself. Each round takes one batch off the list, so this ends.
        sendNext();
    }
    return done;
}

bool ActionManager::inFlight(std::uint64_t serial) const {
    return mCurrentSendObject && mCurrentSendObject->serial() == serial;
}

// ---- Answers ----

void ActionManager::onResult(std::uint64_t serial, const Value& answer) {
    if (!inFlight(serial)) {
        Debug::DTrace("ActionManager", "Answer to a batch that already failed dropped");
        return;
    }
    // An error for the answer as a whole: no entry is handled and no action is marked as answered.
    // It is always raised, whatever the actions say about ignoring errors.
    if (answer.isBag() && !answer["error"].isNone()) {
        const auto failed = advance();
        reportServerError(*failed, answer["error"], false);
        return;
    }
    // `handleReply` lets exceptions from game callbacks through after running the fail callbacks,
    // and they end up here.
    ErrorManager::Get().tryFunction("ActionManager Error",
                                    [this, &answer] { handleReply(answer); });
}

void ActionManager::onFault(std::uint64_t serial, const Value& fault) {
    if (!inFlight(serial)) return;
    // The batch gives up its place first, so that the next one leaves before the error raised
    // below can close the gateway.
    const auto failed = advance();
    RunFailCallbacks(*failed);
    ErrorManager::Get().triggerError("AMF Comm failure: " + StringUtil::DeepString(fault), false,
                                     true);
}

void ActionManager::onCallFailed(std::uint64_t serial) {
    // The gateway reports the failure itself (its own failure callbacks); here the
    // batch only gives up its place.
    if (!inFlight(serial)) return;
    const auto failed = advance();
    RunFailCallbacks(*failed);
}

void ActionManager::handleReply(const Value& answer) {
    // With no answer at all there is nothing to match to the actions, so the batch fails as a
    // whole.
    if (answer.isNone()) {
        const auto failed = advance();
        RunFailCallbacks(*failed);
        Debug::Assert(
            false,
            "NULL result returned to ActionManager! sendObject: " + StringUtil::DeepString(answer),
            Debug::LEVEL_ERROR);
        return;
    }
    // The next batch leaves before this reply is handled.
    const auto answered = advance();
    const Value& list = answer["actionReturnList"];
    std::optional<std::string> refused;
    try {
        const Value& timestamp = answer["timestamp"];
        // Taken before the entries, so that their callbacks already find the new server time.
        if (!timestamp.isNone()) SessionData::Get().setServerTimeStamp(timestamp);
        refused = handleEntries(*answered, list);
    } catch (...) {
        // Cut short: the entries not handled yet are neither taken nor refused, so the
        // batch counts as failed; the exception is reported as before.
        RunFailCallbacks(*answered);
        // Goes on to the `tryFunction` in `onResult`.
        throw;
    }
    if (refused) {
        // A refused id has two meanings: an entry that holds an error, or an action that has no
        // entry. Reading the entry again tells them apart.
        const Value entry = list[*refused];
        if (entry.isNone()) {
            FailUnanswered(*answered, *refused, entry);
            return;
        }
        // The `ignoreError` of the action that failed decides whether the error is raised, not
        // that of the others in the batch.
        const auto action = answered->action(*refused);
        reportServerError(*answered, entry["error"], action && action->ignoreError());
        return;
    }
    // Reached only when each action of the batch has an entry and no entry handled for them held
    // an error.
    for (const Callback& callback : answered->successCallbackList()) {
        FunctionUtil::CallWithOptionalArgs(callback);
    }
}

std::optional<std::string> ActionManager::handleEntries(const SendObject& batch,
                                                        const Value& list) {
    // Looked up before the loop, so that nothing behind a gap is handled. With actions 4, 5 and 6
    // and entries for 4 and 6, only 4 is handled and "5" is returned. Keys that are not numbers
    // compare false and so also end the loop when there is a gap.
    const auto unanswered = FirstUnanswered(batch, list);
    for (const std::string& id : NumericOrder(list)) {
        // The entries after an action without one wait, as those after an error do.
        if (unanswered && !(Lang::TextToNumber(id) < *unanswered)) break;
        // Stops at the first error: if 5 holds one, 4 stays answered and 6 is not handled.
        if (!handleEntry(batch, id, list[id])) return id;
    }
    if (unanswered) return std::to_string(*unanswered);
    return std::nullopt;
}

std::optional<std::int32_t> ActionManager::FirstUnanswered(const SendObject& batch,
                                                           const Value& list) {
    if (!batch.actions()) return std::nullopt;
    // The map is walked in ascending order, so the first gap found has the lowest id.
    for (const auto& [id, action] : *batch.actions()) {
        if (list[std::to_string(id)].isNone()) return id;
    }
    return std::nullopt;
}

void ActionManager::FailUnanswered(const SendObject& batch, const std::string& id,
                                   const Value& entry) {
    // The server may or may not have applied the action: the batch fails as a
    // failed call does, so that whoever queued it sends anew what it still needs.
    RunFailCallbacks(batch);
    const auto action = batch.action(id);
    const std::string described = StringUtil::DeepString(action ? action->data() : Value());
    // An entry sent as null and an entry left out both fail the batch but are reported
    // differently: the first by an assertion, the second as a raised error.
    if (entry.isNull()) {
        Debug::Assert(false, "NULL reply object for key " + id + ", action: " + described,
                      Debug::LEVEL_ERROR);
        return;
    }
    ErrorManager::Get().triggerError(
        "Server reply without an entry for key " + id + ", action: " + described, false, true);
}

// Returns false only for an error entry of a known action, which ends the batch. An empty entry or
// an unknown key is reported and gives true, so the entries after it are still handled.
bool ActionManager::handleEntry(const SendObject& batch, const std::string& id,
                                const Value& entry) {
    const auto action = batch.action(id);
    if (entry.isNone()) {
        Debug::Assert(false,
                      "NULL reply object for key " + id +
                          ", action: " + StringUtil::DeepString(action ? action->data() : Value()),
                      Debug::LEVEL_ERROR);
        return true;
    }
    if (!action) {
        Debug::Assert(
            false, "NULL reply action for key " + id + ", reply: " + StringUtil::DeepString(entry),
            Debug::LEVEL_ERROR);
        return true;
    }
    if (!entry["error"].isNone()) return false;
    // Marked before any callback runs: the server has acknowledged the action, and that stays true
    // if a callback below throws.
    action->setAnswered();
    // Both receivers get the whole entry ahead of the action's own callback, which can therefore
    // count on their having run.
    if (mStaticDataReceiver) FunctionUtil::CallWithOptionalArgs(mStaticDataReceiver, entry);
    if (mDataObjectsReceiver) FunctionUtil::CallWithOptionalArgs(mDataObjectsReceiver, entry);
    if (action->callback()) {
        // A hashed entry is passed whole because `NonceCheck` needs the hash and the hashed text.
        // Any other callback gets just the data.
        FunctionUtil::CallWithOptionalArgs(action->callback(),
                                           HasHash(entry) ? entry : entry["data"]);
    }
    return true;
}

// The batch's own callbacks come first, then the general failure listeners with the error object,
// then the raised error. `quietly` leaves out only the last step.
void ActionManager::reportServerError(const SendObject& batch, const Value& error, bool quietly) {
    RunFailCallbacks(batch);
    mFailureCallbackList.callWithContext(error);
    if (!quietly) ErrorManager::Get().triggerError(ErrorText(error), false, true);
}

// Callers run `advance` first, so a callback that queues and starts a new batch does not find the
// failed one still holding its place.
void ActionManager::RunFailCallbacks(const SendObject& batch) {
    for (const Callback& callback : batch.failCallbackList()) {
        FunctionUtil::CallWithOptionalArgs(callback);
    }
}

}  // namespace tulvane
