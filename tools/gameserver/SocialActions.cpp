/*
 * Answers the social actions: gifts between friends, friend lists, posts and pending buys. AddTo
 * registers the handlers with a batch. Those that depend on friendship first call SeenAccount,
 * which checks the session's token and stores the account it proves, and then FriendsOf, which
 * joins stored friendships with the other players known by an account. Collections and counts live
 * in the ServerStore, so what one call stores, such as the time of a gift, decides how later calls
 * are answered.
 */
#include "gameserver/SocialActions.h"

#include <cmath>
#include <set>

#include "framework/core/datatypes/Lang.h"
#include "gameserver/ActionBatch.h"
#include "gameserver/ErrorAnswer.h"
#include "gameserver/ServerStore.h"
#include "gameserver/SocialSignInActions.h"
#include "gameserver/StandInNames.h"
#include "gameserver/StoredUser.h"

namespace tulvane::gameserver {

namespace {

// Collections of the server's own, which no client action names.
const std::string kFriends = "#friends";
// Kept under the sender, one entry for each receiver, holding the time of the last gift.
const std::string kGiftsSent = "#giftsSent";
const std::string kPendingBuys = "#pendingBuys";
const std::string kStandInAccount = "#standInAccount";
const std::string kStandInAccountId = "id";
// Names both the receiver's collection and the count that numbers its entries.
const std::string kInteractions = "interaction";

Value Refused(const std::string& text) {
    return ErrorAnswer::Of(200, text);
}

Value DataEntry(Value data) {
    return Value::BagOf({{"data", std::move(data)}});
}

// Gives ids sent as numbers or as texts one text form. Other values, NaN and infinity included,
// give "", which AddInteraction refuses.
std::string UidOf(const Value& uid) {
    if (uid.isNumber() && std::isfinite(uid.asNumber())) return Lang::NumberToText(uid.asNumber());
    return uid.isText() ? uid.asText() : std::string();
}

Value FriendEntry(ServerStore& store, const std::string& userId) {
    const Value record = store.record(userId, "user");
    const Value entry = Value::BagOf({{"id", userId}, {"name", StandInNames::Of(userId)}});
    // A player without a stored record is shown with id and name only; a record whose level or xp
    // is no number shows level 1 or xp 0.
    if (record.isBag()) {
        entry.set("level", record["level"].isNumber() ? record["level"] : Value(1));
        entry.set("xp", record["xp"].isNumber() ? record["xp"] : Value(0));
    }
    return entry;
}

// The stand-in social account a player was last seen signed in to; "" when none.
std::string StandInAccountOf(ServerStore& store, const std::string& userId) {
    const Value id = store.field(userId, kStandInAccount, kStandInAccountId);
    return id.isText() ? id.asText() : std::string();
}

// The session's stand-in social account, which the player is known by from now on; ""
// without a token the server made, and then the player is known by none (a guest again).
std::string SeenAccount(const CallContext& call, const std::string& signingKey) {
    const std::string account = SocialSignInActions::SocialIdOf(call, signingKey);
    // Writes only when the account changed, so repeated calls of one session leave the store
    // alone.
    if (StandInAccountOf(call.store, call.userId) == account) return account;
    if (account.empty()) {
        call.store.deleteField(call.userId, kStandInAccount, kStandInAccountId);
    } else {
        call.store.putField(call.userId, kStandInAccount, kStandInAccountId, Value(account),
                            call.now);
    }
    return account;
}

std::set<std::string> FriendsOf(const CallContext& call, const std::string& account) {
    std::set<std::string> friends;
    // fields() gives an empty bag for a player without friends, so asBag() has keys to walk here.
    for (const std::string& id : call.store.fields(call.userId, kFriends).asBag()->keys())
        friends.insert(id);
    // A guest has only the stored friendships; the scan below is for players with an account.
    if (account.empty()) return friends;
    for (const StoredUser& user : call.store.users()) {
        const std::string theirs = StandInAccountOf(call.store, user.userId);
        // Other players with a different account count as friends; those with none, or with the
        // caller's own account, do not. If the caller has account A and three others have A, B and
        // none, only the one with B is added. The set drops those already stored as friends.
        if (user.userId != call.userId && !theirs.empty() && theirs != account)
            friends.insert(user.userId);
    }
    return friends;
}

}  // namespace

void SocialActions::AddTo(ActionBatch& batch, const std::string& signingKey) {
    // The key is captured by value, so the handler does not depend on the caller's string staying
    // alive.
    batch.addHandler("AddInteraction", [signingKey](const CallContext& call, const Value& action) {
        return AddInteraction(call, signingKey, action);
    });
    batch.addHandler("GetFriendsInfo", [signingKey](const CallContext& call, const Value&) {
        return GetFriendsInfo(call, signingKey);
    });
    batch.addHandler("GetPendingBuyList", &SocialActions::GetPendingBuyList);
    batch.addHandler("ClearPendingBuyList", &SocialActions::ClearPendingBuyList);
    batch.addHandler("PostOpenGraph", [signingKey](const CallContext& call, const Value& action) {
        return PostOpenGraph(call, signingKey, action);
    });
}

Value SocialActions::AddInteraction(const CallContext& call, const std::string& signingKey,
                                    const Value& action) {
    const std::string toUid = UidOf(action["toUid"]);
    const Value& value = action["value"];
    if (toUid.empty() || !value.isBag()) return Refused("malformed action");
    if (value["type"] != Value("gift")) return Refused("only gifts are sent between players");
    if (FriendsOf(call, SeenAccount(call, signingKey)).count(toUid) == 0)
        return Refused("gifts go to friends only");
    const Value last = call.store.field(call.userId, kGiftsSent, toUid);
    // The limit is inclusive: a gift exactly kGiftInterval after the last one is still refused.
    if (last.isBag() && call.now - Lang::ToNumber(last["time"]) <= kGiftInterval)
        return Refused("a gift to this friend was sent too recently");

    // Dated by the server: a sender's clock could otherwise date a gift past every later
    // one, and the receiver would take none of them.
    const Value interaction = Value::BagOf({
        {"type", "gift"},
        {"toUid", toUid},
        {"fromUid", call.userId},
        {"fromName", StandInNames::Of(call.userId)},
        {"extraData", Value::BagOf({{"type", "rewardPoints"},
                                    {"timeStamp", Lang::ToInt32(static_cast<double>(call.now))}})},
    });
    // One count serves all receivers, so the ids within one player's collection rise but may have
    // gaps.
    const std::string id = std::to_string(call.store.nextSequence(kInteractions));
    call.store.putField(toUid, kInteractions, id, interaction, call.now);
    // Overwrites the entry for this friend, which the interval check above reads at the next gift.
    call.store.putField(call.userId, kGiftsSent, toUid,
                        Value::BagOf({{"time", static_cast<double>(call.now)}}), call.now);
    return Value::NewBag();
}

Value SocialActions::GetFriendsInfo(const CallContext& call, const std::string& signingKey) {
    const Value data = Value::NewBag();
    data.set("fnd" + call.userId, FriendEntry(call.store, call.userId));
    for (const std::string& id : FriendsOf(call, SeenAccount(call, signingKey)))
        data.set("fnd" + id, FriendEntry(call.store, id));
    return DataEntry(data);
}

Value SocialActions::PostOpenGraph(const CallContext& call, const std::string& signingKey,
                                   const Value& action) {
    const std::string account = SeenAccount(call, signingKey);
    if (account.empty()) return ErrorAnswer::Of(200, "the social sign-in could not be verified");
    // Only notifications need a friend as recipient; other graph types are accepted once the
    // account is verified.
    if (action["graphType"] == Value("notification") &&
        FriendsOf(call, account).count(UidOf(action["recipient"])) == 0)
        return Refused("notifications go to friends only");
    return Value::NewBag();
}

Value SocialActions::GetPendingBuyList(const CallContext& call, const Value&) {
    return DataEntry(call.store.fields(call.userId, kPendingBuys));
}

Value SocialActions::ClearPendingBuyList(const CallContext& call, const Value& action) {
    const Value& ids = action["ids"];
    // Without a list in `ids` nothing is deleted, and the answer still shows the pending buys.
    // Entries that are neither text nor number are skipped.
    if (const auto& list = ids.asList()) {
        for (const Value& id : *list) {
            if (id.isText() || id.isNumber())
                call.store.deleteField(call.userId, kPendingBuys, Lang::ToText(id));
        }
    }
    return DataEntry(call.store.fields(call.userId, kPendingBuys));
}

// Friendship is stored in both directions because FriendsOf reads only the caller's own
// collection. The other player's id is the key and the entry stays empty; adding a pair again
// changes no membership.
void SocialActions::AddFriends(ServerStore& store, const std::string& a, const std::string& b,
                               std::int64_t now) {
    store.putField(a, kFriends, b, Value::NewBag(), now);
    store.putField(b, kFriends, a, Value::NewBag(), now);
}

// The returned id is the entry's key, the one ClearPendingBuyList expects in `ids`.
std::string SocialActions::AddPendingBuy(ServerStore& store, const std::string& userId,
                                         const Value& pendingBuy, std::int64_t now) {
    const std::string id = std::to_string(store.nextSequence(kPendingBuys));
    const Value stored = pendingBuy.isBag() ? pendingBuy : Value::NewBag();
    // Set last, so the owner's id replaces a `uid` that came with the data.
    stored.set("uid", userId);
    store.putField(userId, kPendingBuys, id, stored, now);
    return id;
}

}  // namespace tulvane::gameserver
