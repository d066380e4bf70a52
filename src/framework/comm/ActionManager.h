#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/comm/Action.h"
#include "framework/comm/SendObject.h"
#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"

namespace tulvane {

// The queue of server actions. Callers queue typed actions; `start` closes what is
// pending into a batch and sends it as one "Comm.processActions" call. One batch is in
// flight at a time; later batches wait in order, and the next one leaves as soon as
// the previous batch has its answer or has failed. A reply is handled entry by entry
// in ascending numeric action id: rows and records go to the receivers, then the
// action's callback gets its answer.
//
// A batch fails when its own call fails (no answer within the gateway's time limit, or
// none that is a reply; a failure of any other call leaves it alone), when the gateway
// answers with a fault, with no answer at all or with a batch-wide error, when its reply
// leaves one of its actions without an entry (the entries before it are handled, as
// before an error answer), and when handling its reply throws before the reply has been
// handled to its end. A failed
// batch frees the queue and is not sent again: its failure callbacks run, and whoever
// queued its actions decides what to send anew (the data store finds its unsaved
// records again at its next pass). An answer that comes for a batch that has already
// failed is dropped.
class ActionManager : public Singleton {
    TULVANE_SINGLETON(ActionManager, Singleton)

public:
    explicit ActionManager(Token token);
    static ActionManager& Get() { return Singleton::GetIfExists<ActionManager>(); }

    // The general builder: `actionData` (the caller's map) becomes the action's data
    // and gets `hashCode` (a nonce whose check then guards the callback), `type`,
    // `platform` and `actionId`. Returns the queued action.
    std::shared_ptr<Action> queueAction(const std::string& actionType, const Value& actionData,
                                        const Callback& callback, const Value& hashCode = Value(),
                                        bool ignoreError = false);

    // The builders, one per action type. Those that write records, scores, interactions
    // or posts queue nothing in admin mode and then return none.
    std::shared_ptr<Action> queueEmptyAction(const Callback& callback = nullptr);
    // "UpdateField" without a field key, "UpdateHashField" with one; a null value deletes.
    // With `createHash` the value travels guarded.
    std::shared_ptr<Action> queueUpdateAction(const Value& key, const Value& fieldKey,
                                              const Value& value,
                                              const Callback& callback = nullptr,
                                              bool createHash = false);
    std::shared_ptr<Action> queueGetFieldAction(const Value& uid, const Value& key,
                                                const Callback& callback = nullptr,
                                                const Value& hashCode = Value());
    std::shared_ptr<Action> queueGetHashObjectAction(const Value& uid, const Value& key,
                                                     const Callback& callback = nullptr);
    std::shared_ptr<Action> queueGetHashFieldAction(const Value& uid, const Value& key,
                                                    const Value& fieldKey,
                                                    const Callback& callback = nullptr);
    std::shared_ptr<Action> queueGetLeaderboardCountAction(const Value& name, bool isGlobal,
                                                           const Callback& callback = nullptr,
                                                           double minScore = 0,
                                                           double maxScore = 0);
    std::shared_ptr<Action> queueGetLeaderboardMemberRankAction(const Value& name, bool isGlobal,
                                                                const Value& member, bool reverse,
                                                                const Callback& callback = nullptr);
    std::shared_ptr<Action> queueGetLeaderboardMemberScoreAction(
        const Value& name, bool isGlobal, const Value& member, const Callback& callback = nullptr);
    std::shared_ptr<Action> queueGetLeaderboardRangeAction(
        const Value& name, bool isGlobal, double min, double max, bool byScore = false,
        const Callback& callback = nullptr, bool reverse = false, bool includeNames = true,
        bool includeScores = false, double offset = 0, double count = 0);
    std::shared_ptr<Action> queueUpdateLeaderboardAction(const Value& name, bool isGlobal,
                                                         const Value& score,
                                                         const Callback& callback = nullptr,
                                                         bool createHash = true);
    std::shared_ptr<Action> queueCheckNameAction(const Value& name,
                                                 const Callback& callback = nullptr);
    std::shared_ptr<Action> queueSetNameAction(const Value& name,
                                               const Callback& callback = nullptr,
                                               bool checkName = true);
    std::shared_ptr<Action> queueAssignKongNameAction(const Callback& callback = nullptr);
    std::shared_ptr<Action> queueGetFriendsInfoAction(const Callback& callback = nullptr,
                                                      bool ignoreError = false);
    std::shared_ptr<Action> queueGetPendingBuyListAction(const Callback& callback = nullptr);
    // With `ids`, only the pending buys of those ids are cleared.
    std::shared_ptr<Action> queueClearPendingBuyListAction(const Callback& callback = nullptr,
                                                           const Value& ids = Value());
    std::shared_ptr<Action> queueCurrencyBuyConfirmationAction(const Value& currencyObject,
                                                               const Callback& callback = nullptr);
    std::shared_ptr<Action> queueAddInteractionAction(const Value& toUid, const Value& value,
                                                      const Callback& callback = nullptr,
                                                      bool ignoreError = false);
    // "PostOpenGraph" in its four forms; errors of these are passed over.
    std::shared_ptr<Action> queueAddOpenGraphAction(const Value& graphData,
                                                    const Callback& callback = nullptr);
    std::shared_ptr<Action> postHighScore(const Value& score);
    std::shared_ptr<Action> queueSendFBRequest(const Value& toUid, const Value& message,
                                               const Callback& callback = nullptr);
    std::shared_ptr<Action> queueSendFBNotification(const Value& toUid, const Value& message,
                                                    const Value& href = "",
                                                    const Callback& callback = nullptr);
    std::shared_ptr<Action> queueCheckFacebookUserAction(const Value& userFields = Value::Null(),
                                                         const Callback& callback = nullptr);
    std::shared_ptr<Action> queueReplaceFacebookDataAction(const Callback& callback = nullptr);

    // Closes the pending actions into a batch and sends it, or lets it wait behind the
    // batch in flight. Success callbacks run after the batch's reply has been handled
    // to its end; failure callbacks when it failed (or one of its actions answered
    // with an error).
    void start(std::vector<Callback> successCallbackList = {},
               std::vector<Callback> failCallbackList = {});
    // Ids back to 0; no failure callbacks, nothing pending, in flight or waiting.
    void reset();

    bool isBusy() const { return mIsBusy; }
    // Some action was queued since the last `start`.
    bool hasPendingActions() const { return mPendingActions && !mPendingActions->empty(); }
    // None when nothing was queued since the last `start`.
    const std::shared_ptr<Action::Map>& pendingActions() const { return mPendingActions; }
    const std::shared_ptr<SendObject>& currentSendObject() const { return mCurrentSendObject; }
    void purgePendingActions() { mPendingActions.reset(); }

    // Each gets the error object of every error answer, batch-wide or of one action.
    Callback addFailureCallback(Callback func) { return mFailureCallbackList.add(std::move(func)); }
    bool removeFailureCallback(const Callback& func) { return mFailureCallbackList.remove(func); }

    // Where a reply entry goes before its action's callback: first the receiver of
    // static rows, then that of pushed records; each gets the whole entry. Kept
    // across `reset`.
    void setStaticDataReceiver(Callback receiver) { mStaticDataReceiver = std::move(receiver); }
    void setDataObjectsReceiver(Callback receiver) { mDataObjectsReceiver = std::move(receiver); }

protected:
    std::shared_ptr<Action> queueGetAction(const std::string& actionType, const Value& uid,
                                           const Value& key, const Value& fieldKey,
                                           const Callback& callback = nullptr,
                                           const Value& hashCode = Value());

private:
    static bool AdminMode();
    // Adds the value to the members as `value`, or as the three guarded members.
    static void PutValue(std::vector<Bag::Member>& members, const Value& value, bool createHash);
    // A builder's own members, which hold none of the queue's: given the type, the
    // platform and the next id, made a bag at once and filed.
    std::shared_ptr<Action> queueMembers(const std::string& actionType,
                                         std::vector<Bag::Member> members,
                                         const Callback& callback);
    // The action of that id with its data, filed as pending.
    std::shared_ptr<Action> file(std::int32_t id, Value data, Callback callback, bool ignoreError);
    // The caller's callback behind the check of a guarded read's answer.
    static Callback NonceCheck(const std::string& nonce, const Callback& callback,
                               std::int32_t actionId);

    void sendNext();
    void send();
    // Takes the batch out of flight and sends the next waiting one; the taken batch.
    std::shared_ptr<SendObject> advance();
    bool inFlight(std::uint64_t serial) const;

    void onResult(std::uint64_t serial, const Value& answer);
    void onFault(std::uint64_t serial, const Value& fault);
    void onCallFailed(std::uint64_t serial);
    void handleReply(const Value& answer);
    // The entries in ascending id, up to the first error answer or the first action
    // that the reply leaves without an entry (or with a null one); that id, or none when
    // every action was answered.
    std::optional<std::string> handleEntries(const SendObject& batch, const Value& list);
    // The smallest id of an action of the batch whose entry is absent or null.
    static std::optional<std::int32_t> FirstUnanswered(const SendObject& batch, const Value& list);
    // The batch fails: its failure callbacks and a handled error, not logged unless the
    // entry is there but null.
    static void FailUnanswered(const SendObject& batch, const std::string& id, const Value& entry);
    // False when the entry is an error answer, which ends the handling of the reply.
    bool handleEntry(const SendObject& batch, const std::string& id, const Value& entry);
    // The failure callbacks of the batch, the failure list, and unless `quietly` the
    // handled error of a server's error answer.
    void reportServerError(const SendObject& batch, const Value& error, bool quietly);
    static void RunFailCallbacks(const SendObject& batch);

    std::int32_t mNextId = 0;
    std::shared_ptr<Action::Map> mPendingActions;
    bool mIsBusy = false;
    std::shared_ptr<SendObject> mCurrentSendObject;
    std::deque<std::shared_ptr<SendObject>> mPendingSendObjectList;
    CallbackList mFailureCallbackList;
    Callback mStaticDataReceiver;
    Callback mDataObjectsReceiver;
    // Never reset: an answer to a batch from before a reset matches no batch.
    std::uint64_t mLastSerial = 0;
};

}  // namespace tulvane
