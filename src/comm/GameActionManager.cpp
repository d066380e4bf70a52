#include "comm/GameActionManager.h"

#include "data/manager/GameDataManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataHash.h"
#include "framework/data/DataObject.h"

namespace tulvane {

namespace {

const std::string kDiscountCodeKey = "discountCode";

Value Succeeded() {
    return Value::BagOf({{"success", true}});
}

}  // namespace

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
        if (!callback) return;
        const Value answer = Succeeded();
        answer.set("codeId", MakeLocalDiscountCode(rewardId));
        FunctionUtil::CallWithOptionalArgs(callback, answer);
        return;
    }
    queueAction("GetDiscountCode", Value::BagOf({{"rewardId", rewardId}}), callback);
    SaveSoon();
}

void GameActionManager::refundDiscountCode(const std::shared_ptr<DataObject>& discountCode,
                                           const Callback& callback) {
    if (Config::IsLocal) {
        if (discountCode) discountCode->data().set("status", "refunded");
        AnswerLocally(callback);
        return;
    }
    queueAction(
        "RefundDiscountCode",
        Value::BagOf({{"discountCodeId", discountCode ? discountCode->fieldKey() : Value::Null()}}),
        callback);
    SaveSoon();
}

void GameActionManager::reloadRewardHistory(const Callback& callback) {
    if (AnswerLocally(callback)) return;
    queueAction("ReloadRewardHistory", Value::NewBag(), callback);
    SaveSoon();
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
    auto record = objectClass ? objectClass() : std::make_shared<DataObject>();
    record->setupNew(uid, kDiscountCodeKey, Value(codes->nextObjectId()));
    record->data().set("rewardId", rewardId);
    record->data().set("code", LOCAL_DISCOUNT_CODE);
    record->data().set("status", "available");
    store.addObjectToHash(record);
    return record->fieldKey();
}

}  // namespace tulvane
