#pragma once

#include <memory>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"
#include "gameserver/Catalogue.h"

namespace tulvane::gameserver {

class ActionBatch;

// The discount codes that players buy with reward points; the server makes them and
// pushes them to the player in `dataFields` under "<uid>_discountCode".
// "GetDiscountCode" {rewardId} issues a code only while the reward points of the
// player's stored record, less the price of the codes issued since that record was last
// written, cover the reward's `cost`; it answers {success, codeId} or {success: false,
// errorCode}. "RefundDiscountCode" {discountCodeId} turns an own "available" code into
// "refunded". "ReloadRewardHistory" pushes every code of the player.
class RewardActions {
public:
    static constexpr int kNotEnoughPoints = 1;
    static constexpr int kUnknownReward = 2;
    static constexpr int kNotRefundable = 3;

    static void AddTo(ActionBatch& batch, std::shared_ptr<const Catalogue> catalogue);

    static Value GetDiscountCode(const Catalogue& catalogue, const CallContext& call,
                                 const Value& action);
    static Value RefundDiscountCode(const CallContext& call, const Value& action);
    static Value ReloadRewardHistory(const CallContext& call, const Value& action);

    // The player's record was written: what it now holds is the balance to spend from.
    static void RecordWritten(const CallContext& call);
};

}  // namespace tulvane::gameserver
