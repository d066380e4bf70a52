#include "gameserver/SocialSignInActions.h"

#include "gameserver/ActionBatch.h"
#include "gameserver/ErrorAnswer.h"
#include "gameserver/ServerStore.h"
#include "gameserver/StoredUser.h"
#include "platform/runtime/SocialSignIn.h"

namespace tulvane::gameserver {

namespace {

// The account a player's data belong to, in a collection of the server's own that no
// client action names.
const std::string kAccount = "#socialAccount";
const std::string kAccountId = "id";

Value Refused() {
    return ErrorAnswer::Of(200, "the social sign-in could not be verified");
}

}  // namespace

// Each handler captures the key by value, so the batch does not depend on the caller's string
// staying alive.
void SocialSignInActions::AddTo(ActionBatch& batch, const std::string& signingKey) {
    batch.addHandler("CheckFacebookUser", [signingKey](const CallContext& call, const Value&) {
        return CheckFacebookUser(call, signingKey);
    });
    batch.addHandler("ReplaceFacebookData", [signingKey](const CallContext& call, const Value&) {
        return ReplaceFacebookData(call, signingKey);
    });
}

std::string SocialSignInActions::SocialIdOf(const CallContext& call,
                                            const std::string& signingKey) {
    const Value& token = call.block["fbAccessToken"];
    if (!token.isText()) return {};
    return platform::StandInSocialToken::Verify(token.asText(), signingKey);
}

// Reads one field per user until one matches. The first match is the only one as long as bindings
// are made through ReplaceFacebookData.
std::string SocialSignInActions::LinkedPlayer(ServerStore& store, const std::string& socialId) {
    for (const StoredUser& user : store.users()) {
        if (store.field(user.userId, kAccount, kAccountId) == Value(socialId)) return user.userId;
    }
    return {};
}

Value SocialSignInActions::CheckFacebookUser(const CallContext& call,
                                             const std::string& signingKey) {
    const std::string socialId = SocialIdOf(call, signingKey);
    if (socialId.empty()) return Refused();
    const bool exists = !LinkedPlayer(call.store, socialId).empty();
    return Value::BagOf({{"data", Value::BagOf({{"exists", exists}})}});
}

Value SocialSignInActions::ReplaceFacebookData(const CallContext& call,
                                               const std::string& signingKey) {
    const std::string socialId = SocialIdOf(call, signingKey);
    if (socialId.empty()) return Refused();
    // Lookup, removal and write belong together: between the last two the account has no holder at
    // all. A player who already holds the account loses the field and gets it straight back.
    call.store.transaction([&] {
        // One player per account: the account leaves whoever held it before.
        const std::string before = LinkedPlayer(call.store, socialId);
        if (!before.empty()) call.store.deleteField(before, kAccount, kAccountId);
        call.store.putField(call.userId, kAccount, kAccountId, Value(socialId), call.now);
    });
    return Value::BagOf({{"data", Value::BagOf({{"success", true}})}});
}

}  // namespace tulvane::gameserver
