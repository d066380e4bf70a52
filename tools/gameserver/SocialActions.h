#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"

namespace tulvane::gameserver {

class ActionBatch;
class ServerStore;

// What players send each other and what they bought. "AddInteraction" {toUid, value}
// stores a gift in the receiver's "interaction" collection under a new id: the sender
// (and the sender's name) is the session's user and the gift's time stamp the server's
// clock, whatever the value says; the receiver must be a friend, and one sender gives
// one receiver at most one gift per gift interval; used share links ("link") are
// refused, as the game has no share kinds. "GetFriendsInfo" answers the player's friends
// and the player, each under "fnd" + the user id with {id, name, level, xp}: level and
// xp from their stored records, the name the stand-in's social network knows them by.
// "GetPendingBuyList" answers the player's pending buys by id; "ClearPendingBuyList"
// {ids} removes those of them and answers what is left. "PostOpenGraph" (a notification
// to a friend on the social network) is taken from a player of the stand-in sign-in
// only, and dropped, as no social network stands behind this server.
//
// Friends are those the server's own hook made, and, in the stand-in's social network,
// every two players signed in to it with different accounts: a player is known there
// from the first friend list it asks for with a token of the stand-in sign-in.
class SocialActions {
public:
    // Seconds between two gifts of one sender to one receiver.
    static constexpr std::int64_t kGiftInterval = 77760;

    static void AddTo(ActionBatch& batch, const std::string& signingKey);

    static Value AddInteraction(const CallContext& call, const std::string& signingKey,
                                const Value& action);
    static Value GetFriendsInfo(const CallContext& call, const std::string& signingKey);
    static Value PostOpenGraph(const CallContext& call, const std::string& signingKey,
                               const Value& action);
    static Value GetPendingBuyList(const CallContext& call, const Value& action);
    static Value ClearPendingBuyList(const CallContext& call, const Value& action);

    // The server's own hooks: two players become friends of each other; a pending buy
    // of a product (with its quantity) waits for the player; answers its id.
    static void AddFriends(ServerStore& store, const std::string& a, const std::string& b,
                           std::int64_t now);
    static std::string AddPendingBuy(ServerStore& store, const std::string& userId,
                                     const Value& pendingBuy, std::int64_t now);
};

}  // namespace tulvane::gameserver
