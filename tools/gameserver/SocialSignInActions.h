#pragma once

#include <string>

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"

namespace tulvane::gameserver {

class ActionBatch;

// The social-network account of the stand-in sign-in. Both actions trust only a token
// of that sign-in in the session block (`fbAccessToken`) made with the server's key;
// the social id it names is the account. "CheckFacebookUser" answers whether a player's
// data are bound to that account ({exists}); "ReplaceFacebookData" binds the session's
// player to it ({success: true}). Anything else is refused (200) and changes nothing.
class SocialSignInActions {
public:
    static void AddTo(ActionBatch& batch, const std::string& signingKey);

    static Value CheckFacebookUser(const CallContext& call, const std::string& signingKey);
    static Value ReplaceFacebookData(const CallContext& call, const std::string& signingKey);

    // The social account that the session block's token names, when the server's key
    // made it; "" otherwise.
    static std::string SocialIdOf(const CallContext& call, const std::string& signingKey);
    // The player bound to a social account; "" when none.
    static std::string LinkedPlayer(ServerStore& store, const std::string& socialId);
};

}  // namespace tulvane::gameserver
