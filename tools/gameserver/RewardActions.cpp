/*
 * Sells discount codes for points, refunds them and lists them, as handlers of the action batch.
 * The handlers make their checks before the first write, so a refusal leaves the store as it was.
 * A purchase and a refund both change the points through Enter, which stores the user record
 * together with a numbered ledger entry. Settled reads those numbers later to tell which entries a
 * record has already counted and which it still lacks.
 */
#include "gameserver/RewardActions.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "framework/core/datatypes/Lang.h"
#include "gameserver/ActionBatch.h"
#include "gameserver/ServerStore.h"

namespace tulvane::gameserver {

namespace {

const std::string kCodes = "discountCode";
const std::string kUser = "user";
const std::string kCash = "cash";
const std::string kEarnedCash = "freeCash";
// Server-only collections: the ledger's entries by number, and what each code cost.
const std::string kLedgerEntries = "#ledger";
const std::string kPaid = "#codePaid";
const std::string kPoints = "points";
constexpr int kCodeLength = 10;

// An unset `pushed` leaves `dataFields` out of the entry altogether.
Value Answer(Value data, Value pushed = Value()) {
    const Value entry = Value::BagOf({{"data", std::move(data)}});
    if (!pushed.isUnset()) entry.set("dataFields", std::move(pushed));
    return entry;
}

Value Failed(const std::string& errorCode) {
    return Answer(Value::BagOf({{"success", false}, {"errorCode", errorCode}}));
}

// The key joins user and collection: user 42 gives "42_discountCode".
Value Pushed(const std::string& userId, const Value& codes) {
    return Value::BagOf({{userId + "_" + kCodes, codes}});
}

// NaN and the infinities count as 0, so one bad member cannot turn a whole balance into NaN.
double Number(const Value& value) {
    const double number = Lang::ToNumber(value);
    return std::isfinite(number) ? number : 0;
}

std::string NewCode() {
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device source;
    // Both bounds are inclusive and sizeof counts the closing zero byte: 32 letters make a size of
    // 33, so the picks run from 0 to 31.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kLetters)) - 2);
    std::string code;
    for (int i = 0; i < kCodeLength; ++i) code += kLetters[pick(source)];
    return code;
}

double Balance(const Value& record) {
    return Number(record[kCash]) + Number(record[kEarnedCash]);
}

// Moves points of the record: a gain goes to the earned part, a spending takes the
// earned part first; neither part goes below 0.
void Move(const Value& record, double points) {
    const double earned = Number(record[kEarnedCash]);
    if (points >= 0) {
        record.set(kEarnedCash, earned + points);
        return;
    }
    // With 30 earned and 50 other points, spending 40 takes 30 from the earned part and 10 from
    // the other, which leaves 0 and 40.
    const double fromEarned = std::min(earned, -points);
    record.set(kEarnedCash, earned - fromEarned);
    record.set(kCash, std::max(0.0, Number(record[kCash]) - (-points - fromEarned)));
}

// Makes the change on the stored record and enters it in the ledger; the entry's number.
double Enter(const CallContext& call, const Value& record, double points) {
    const auto entry = call.store.nextSequence(kLedgerEntries);
    Move(record, points);
    // Marks the entry as counted in this record; without it Settled would apply the same points a
    // second time.
    record.set(RewardActions::LEDGER, static_cast<double>(entry));
    call.store.putRecord(call.userId, kUser, record, call.now);
    call.store.putField(call.userId, kLedgerEntries, std::to_string(entry),
                        Value::BagOf({{kPoints, points}}), call.now);
    return static_cast<double>(entry);
}

// An id that is neither text nor number becomes an empty text, which the callers refuse.
std::string IdOf(const Value& id) {
    return id.isText() || id.isNumber() ? Lang::ToText(id) : std::string();
}

}  // namespace

// The two handlers that need the catalogue capture the shared pointer by value, so it lives as
// long as they do.
void RewardActions::AddTo(ActionBatch& batch, std::shared_ptr<const Catalogue> catalogue) {
    batch.addHandler("GetDiscountCode", [catalogue](const CallContext& call, const Value& action) {
        return GetDiscountCode(*catalogue, call, action);
    });
    batch.addHandler("RefundDiscountCode",
                     [catalogue](const CallContext& call, const Value& action) {
                         return RefundDiscountCode(*catalogue, call, action);
                     });
    batch.addHandler("ReloadRewardHistory", &RewardActions::ReloadRewardHistory);
}

Value RewardActions::GetDiscountCode(const Catalogue& catalogue, const CallContext& call,
                                     const Value& action) {
    const std::string rewardId = IdOf(action["rewardId"]);
    if (rewardId.empty()) return Failed(UNKNOWN_REWARD);
    const Value reward = catalogue.reward(rewardId);
    if (!reward.isBag()) return Failed(UNKNOWN_REWARD);
    const double cost = Number(reward["cost"]);
    // The cost is negated for Enter, so a negative one would add points instead of taking them.
    if (cost < 0) return Failed(UNKNOWN_REWARD);

    const Value record = call.store.record(call.userId, kUser);
    // Both parts of the balance count, and an exact match is enough: 20 and 30 points pay for a
    // cost of 50.
    if (!record.isBag() || Balance(record) < cost) return Failed(NOT_ENOUGH_POINTS);

    const std::string codeId = std::to_string(call.store.nextSequence(kCodes));
    const Value code =
        Value::BagOf({{"rewardId", rewardId}, {"code", NewCode()}, {"status", "available"}});
    const double entry = Enter(call, record, -cost);
    call.store.putField(call.userId, kCodes, codeId, code, call.now);
    // The price is kept beside the code, not in it, so a refund gives back what was paid even if
    // the catalogue's cost has changed, and the pushed code does not show it.
    call.store.putField(call.userId, kPaid, codeId, Value::BagOf({{kPoints, cost}}), call.now);
    return Answer(
        Value::BagOf({{"success", true}, {"codeId", codeId}, {"price", cost}, {LEDGER, entry}}),
        Pushed(call.userId, Value::BagOf({{codeId, code}})));
}

Value RewardActions::RefundDiscountCode(const Catalogue& catalogue, const CallContext& call,
                                        const Value& action) {
    const std::string codeId = IdOf(action["discountCodeId"]);
    if (codeId.empty()) return Failed(NOT_REFUNDABLE);
    // The player's own collection is the only one looked in.
    const Value code = call.store.field(call.userId, kCodes, codeId);
    // A refunded code has another status, so a second refund of it ends here and pays nothing.
    if (!code.isBag() || code["status"] != Value("available")) return Failed(NOT_REFUNDABLE);
    const Value record = call.store.record(call.userId, kUser);
    if (!record.isBag()) return Failed(NOT_REFUNDABLE);

    const Value paid = call.store.field(call.userId, kPaid, codeId);
    // A code issued before the server kept what codes cost gives back the reward's cost.
    const double price =
        paid.isBag()
            ? Number(paid[kPoints])
            : std::max(0.0, Number(catalogue.reward(Lang::ToText(code["rewardId"]))["cost"]));
    // Set before the code is stored and pushed, so the store and the client both get the new
    // status.
    code.set("status", "refunded");
    call.store.putField(call.userId, kCodes, codeId, code, call.now);
    call.store.deleteField(call.userId, kPaid, codeId);
    const double entry = Enter(call, record, price);
    return Answer(Value::BagOf({{"success", true}, {"price", price}, {LEDGER, entry}}),
                  Pushed(call.userId, Value::BagOf({{codeId, code}})));
}

// Pushes the user's whole collection of codes, where a purchase or a refund pushes just the code
// it touched.
Value RewardActions::ReloadRewardHistory(const CallContext& call, const Value&) {
    return Answer(Value::BagOf({{"success", true}}),
                  Pushed(call.userId, call.store.fields(call.userId, kCodes)));
}

// Brings the given record up to date with the ledger, changing it in place; storing it is left to
// the caller. With a record at number 5 and entries 4, 6 and 7, entry 4 is deleted, the points of
// 6 and 7 are moved, and the record ends at number 7.
Value RewardActions::Settled(const CallContext& call, const Value& record) {
    if (!record.isBag()) return record;
    const double known = Number(record[LEDGER]);
    const Value entries = call.store.fields(call.userId, kLedgerEntries);
    const auto& bag = entries.asBag();
    if (!bag) return record;
    double last = known;
    for (const auto& [key, entry] : *bag) {
        const double number = Lang::ToNumber(Value(key));
        // The record has counted this entry already. Entries above its number stay in the store
        // after they are applied, until a call brings a record whose number covers them.
        if (number <= known) {
            call.store.deleteField(call.userId, kLedgerEntries, key);
            continue;
        }
        Move(record, Number(entry[kPoints]));
        // The highest number is kept, whatever order the entries come in.
        last = std::max(last, number);
    }
    // With nothing newer the member is left alone, so a record without a number does not gain one.
    if (last > known) record.set(LEDGER, last);
    return record;
}

}  // namespace tulvane::gameserver
