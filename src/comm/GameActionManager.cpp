/*
 * Sends the game's catalogue, category and reward requests to the server's queue, or answers them
 * on the spot in local mode. Each request checks Config::IsLocal first, so a local callback has
 * already run when the method returns. Local codes are real records in the player's collection,
 * which lets a code made there be refunded there too. Queued code requests and refunds wrap their
 * callback in Settling, which ties the server's ledger entry to the change the callback made to
 * the player's points.
 */
#include "comm/GameActionManager.h"

#include "data/manager/GameDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"

namespace tulvane {

namespace {

// Names both the collection and the factory of its records, so the lookup and the creation of a
// code depend on the same key.
const std::string kDiscountCodeKey = "discountCode";

const std::string kNotEnoughPoints = "notEnoughCash";
const std::string kNotRefundable = "notRefundable";

Value Succeeded() {
    return Value::BagOf({{"success", true}});
}

// A callback tells a refusal by success being false; errorCode is then one of the two constants
// above.
Value Failed(const std::string& errorCode) {
    return Value::BagOf({{"success", false}, {"errorCode", errorCode}});
}

// Why the player cannot have a code for the reward now; empty when they can. Without
// the reward's row or the player's record there is nothing to hold the request to.
std::string RefusalOfCode(const Value& rewardId) {
    const auto reward =
        rewardId.isNone() ? nullptr : RewardStaticDataObject::Get(Lang::ToText(rewardId));
    const auto me = UserDataObject::Me();
    // An exact match is enough: 50 points buy a reward priced 50, while one priced 51 is refused.
    if (reward && me && me->cash() < reward->price()) return kNotEnoughPoints;
    return {};
}

}  // namespace

// True means the request is finished, with or without a callback, and the caller must return
// without queueing it.
bool GameActionManager::AnswerLocally(const Callback& callback) {
    if (!Config::IsLocal) return false;
    if (callback) FunctionUtil::CallWithOptionalArgs(callback, Succeeded());
    return true;
}

void GameActionManager::SaveSoon() {
    DataManager::Get().triggerSaveNow();
}

void GameActionManager::getItems(const Value& lat, const Value& lng, const Value& location,
                                 const Callback& callback) {
    if (AnswerLocally(callback)) return;
    queueAction("GetItems", Value::BagOf({{"location", location}, {"lat", lat}, {"long", lng}}),
                callback);
}

void GameActionManager::getCategoryTree(const Callback& callback) {
    if (AnswerLocally(callback)) return;
    queueAction("GetCategoryTree", Value::NewBag(), callback);
}

void GameActionManager::getDiscountCode(const Value& rewardId, const Callback& callback) {
    if (Config::IsLocal) {
        // Nobody would learn of a code made without a callback.
        if (!callback) return;
        const std::string refusal = RefusalOfCode(rewardId);
        Value answer = refusal.empty() ? Succeeded() : Failed(refusal);
        // The record is made only after the points check, so a refusal leaves no code behind in
        // the collection.
        if (refusal.empty()) answer.set("codeId", MakeLocalDiscountCode(rewardId));
        FunctionUtil::CallWithOptionalArgs(callback, answer);
        return;
    }
    queueAction("GetDiscountCode", Value::BagOf({{"rewardId", rewardId}}), Settling(callback));
    SaveSoon();
}

void GameActionManager::refundDiscountCode(const std::shared_ptr<DataObject>& discountCode,
                                           const Callback& callback) {
    if (Config::IsLocal) {
        const Value answer = LocalRefund(discountCode);
        if (callback) FunctionUtil::CallWithOptionalArgs(callback, answer);
        return;
    }
    // Without a code the request still goes out, with a null id, instead of reading through an
    // empty pointer.
    queueAction(
        "RefundDiscountCode",
        Value::BagOf({{"discountCodeId", discountCode ? discountCode->fieldKey() : Value::Null()}}),
        Settling(callback));
    SaveSoon();
}

void GameActionManager::reloadRewardHistory(const Callback& callback) {
    if (AnswerLocally(callback)) return;
    queueAction("ReloadRewardHistory", Value::NewBag(), callback);
    SaveSoon();
}

Value GameActionManager::LocalRefund(const std::shared_ptr<DataObject>& discountCode) {
    // A code is refunded once, and only while it can still be used.
    if (!discountCode || discountCode->data()["status"] != Value("available"))
        return Failed(kNotRefundable);
    // This mark is what makes a second refund of the same code fail the check above.
    discountCode->data().set("status", "refunded");
    return Succeeded();
}

// Compares the points before and after the wrapped callback, which has to apply the change itself.
// With 100 points before, 70 after and entry 12 against a stored 11, the record takes 12; had the
// points stayed at 100, it would keep 11.
Callback GameActionManager::Settling(Callback callback) {
    return Callback([callback](Value answer) {
        const auto me = UserDataObject::Me();
        const std::int32_t before = me ? me->cash() : 0;
        if (callback) FunctionUtil::CallWithOptionalArgs(callback, answer);
        // A callback that no longer runs, or did not move the points, leaves the entry to
        // the server, which makes it again on every record written without it.
        const Value entry = answer.isBag() ? answer["ledger"] : Value();
        // The player is looked up again because the callback may have replaced the record, and the
        // two point counts would then belong to different objects.
        if (!me || !entry.isNumber() || me != UserDataObject::Me() || me->cash() == before) return;
        // The ledger only moves forward: a late answer with entry 11 cannot pull a stored 12 back.
        if (entry.asNumber() > me->serverLedger())
            me->setServerLedger(static_cast<std::int32_t>(entry.asNumber()));
    });
}

Value GameActionManager::MakeLocalDiscountCode(const Value& rewardId) {
    auto& store = GameDataManager::Get();
    const Value uid = SessionData::Get().myUserId();
    const auto codes = store.getHash(uid, kDiscountCodeKey);
    if (!codes) {
        Debug::Warning("No discount code collection to hold a local code");
        return Value::Null();
    }
    const RecordFactory objectClass = store.gameObjectClass(kDiscountCodeKey);
    // Without a registered factory a plain DataObject serves as the record.
    auto record = objectClass ? objectClass() : std::make_shared<DataObject>();
    record->setupNew(uid, kDiscountCodeKey, Value(codes->nextObjectId()));
    record->data().set("rewardId", rewardId);
    record->data().set("code", LOCAL_DISCOUNT_CODE);
    record->data().set("status", "available");
    // Added last, so that whoever finds the record in the collection also finds its reward, code
    // and status.
    store.addObjectToHash(record);
    return record->fieldKey();
}

}  // namespace tulvane
