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
//
// The server is the authority for what a code costs. "GetDiscountCode" {rewardId} takes
// the reward's `cost`, as the server's own catalogue has it, from the reward points of
// the player's stored record (earned points first) and refuses when they do not cover
// it; it answers {success, codeId, price, ledger} or {success: false, errorCode}.
// "RefundDiscountCode" {discountCodeId} turns an own "available" code into "refunded"
// once, and gives back as earned points what the code cost; it answers {success, price,
// ledger}. "ReloadRewardHistory" pushes every code of the player.
//
// The client keeps its own copy of the record and writes it back whole. Each change the
// server makes to the points is an entry of the player's ledger, numbered in rising
// order; the stored record's `ledger` names the last entry, and the answer names it so
// that the client can store it in its copy once it has made the same change. A record
// the client writes with an older `ledger` was made before it knew of the later
// entries: they are made again on it as it is stored, so a write in flight never
// undoes what the server took or gave.
class RewardActions {
public:
    static inline const std::string NOT_ENOUGH_POINTS = "notEnoughCash";
    static inline const std::string UNKNOWN_REWARD = "unknownReward";
    static inline const std::string NOT_REFUNDABLE = "notRefundable";
    static inline const std::string LEDGER = "ledger";

    static void AddTo(ActionBatch& batch, std::shared_ptr<const Catalogue> catalogue);

    static Value GetDiscountCode(const Catalogue& catalogue, const CallContext& call,
                                 const Value& action);
    static Value RefundDiscountCode(const Catalogue& catalogue, const CallContext& call,
                                    const Value& action);
    static Value ReloadRewardHistory(const CallContext& call, const Value& action);

    // The player's record as the client writes it, with the ledger's entries it did not
    // know of made on it; the ledger forgets the entries it did know of.
    static Value Settled(const CallContext& call, const Value& record);
};

}  // namespace tulvane::gameserver
