#include "gameserver/RewardActions.h"

#include <cmath>
#include <random>

#include "framework/core/datatypes/Lang.h"
#include "gameserver/ActionBatch.h"
#include "gameserver/ServerStore.h"

namespace tulvane::gameserver {

namespace {

const std::string kCodes = "discountCode";
// The price of the codes issued since the player's record was last written.
const std::string kUnsettled = "#unsettledSpend";
const std::string kUnsettledField = "points";
constexpr int kCodeLength = 10;

Value Answer(Value data, Value pushed = Value()) {
    const Value entry = Value::BagOf({{"data", std::move(data)}});
    if (!pushed.isUnset()) entry.set("dataFields", std::move(pushed));
    return entry;
}

Value Failed(int errorCode) {
    return Answer(Value::BagOf({{"success", false}, {"errorCode", errorCode}}));
}

Value Pushed(const std::string& userId, const Value& codes) {
    return Value::BagOf({{userId + "_" + kCodes, codes}});
}

double Number(const Value& value) {
    const double number = Lang::ToNumber(value);
    return std::isfinite(number) ? number : 0;
}

std::string NewCode() {
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kLetters)) - 2);
    std::string code;
    for (int i = 0; i < kCodeLength; ++i) code += kLetters[pick(source)];
    return code;
}

}  // namespace

void RewardActions::AddTo(ActionBatch& batch, std::shared_ptr<const Catalogue> catalogue) {
    batch.addHandler("GetDiscountCode", [catalogue](const CallContext& call, const Value& action) {
        return GetDiscountCode(*catalogue, call, action);
    });
    batch.addHandler("RefundDiscountCode", &RewardActions::RefundDiscountCode);
    batch.addHandler("ReloadRewardHistory", &RewardActions::ReloadRewardHistory);
}

Value RewardActions::GetDiscountCode(const Catalogue& catalogue, const CallContext& call,
                                     const Value& action) {
    const Value& rewardId = action["rewardId"];
    if (!rewardId.isText() && !rewardId.isNumber()) return Failed(kUnknownReward);
    const Value reward = catalogue.reward(Lang::ToText(rewardId));
    if (!reward.isBag()) return Failed(kUnknownReward);
    const double cost = Number(reward["cost"]);

    const Value record = call.store.record(call.userId, "user");
    const double points = record.isBag() ? Number(record["cash"]) + Number(record["freeCash"]) : 0;
    const Value unsettled = call.store.field(call.userId, kUnsettled, kUnsettledField);
    const double spent = unsettled.isBag() ? Number(unsettled["points"]) : 0;
    if (cost < 0 || points - spent < cost) return Failed(kNotEnoughPoints);

    const std::string codeId = std::to_string(call.store.nextSequence(kCodes));
    const Value code = Value::BagOf(
        {{"rewardId", Lang::ToText(rewardId)}, {"code", NewCode()}, {"status", "available"}});
    call.store.putField(call.userId, kCodes, codeId, code, call.now);
    call.store.putField(call.userId, kUnsettled, kUnsettledField,
                        Value::BagOf({{"points", spent + cost}}), call.now);
    return Answer(Value::BagOf({{"success", true}, {"codeId", codeId}}),
                  Pushed(call.userId, Value::BagOf({{codeId, code}})));
}

Value RewardActions::RefundDiscountCode(const CallContext& call, const Value& action) {
    const Value& id = action["discountCodeId"];
    if (!id.isText() && !id.isNumber()) return Failed(kNotRefundable);
    const std::string codeId = Lang::ToText(id);
    const Value code = call.store.field(call.userId, kCodes, codeId);
    if (!code.isBag() || code["status"] != Value("available")) return Failed(kNotRefundable);
    code.set("status", "refunded");
    call.store.putField(call.userId, kCodes, codeId, code, call.now);
    return Answer(Value::BagOf({{"success", true}}),
                  Pushed(call.userId, Value::BagOf({{codeId, code}})));
}

Value RewardActions::ReloadRewardHistory(const CallContext& call, const Value&) {
    return Answer(Value::BagOf({{"success", true}}),
                  Pushed(call.userId, call.store.fields(call.userId, kCodes)));
}

void RewardActions::RecordWritten(const CallContext& call) {
    call.store.deleteField(call.userId, kUnsettled, kUnsettledField);
}

}  // namespace tulvane::gameserver
