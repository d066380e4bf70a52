/*
 * Sends the account actions with a chosen fbAccessToken and checks when the account counts as
 * having data. A takeover with a good token makes the account exist; one with a bad token is
 * refused and must leave no trace.
 */
#include <gtest/gtest.h>

#include <string>

#include "StorageFixture.h"
#include "platform/runtime/SocialSignIn.h"

namespace tulvane::testing {
namespace {

// The stand-in social sign-in's account as the server sees it: only a token made with
// the server's key names one.
class SocialSignInActionTest : public StorageFixture {
protected:
    // Takes a Value, not a string, so that a test can also send an unset, null or numeric token.
    Value runWithToken(const std::string& type, const Value& token) {
        const std::string id = actions.add(type, Value::NewBag());
        Value block = GatewayTestClient::Block(kPlayer, code, actions.take());
        block.set("fbAccessToken", token);
        return client->call("Comm.processActions", block).body["actionReturnList"][id];
    }
    static std::string Token(const std::string& key) {
        return platform::StandInSocialToken::Make("standin-7", key);
    }
};

TEST_F(SocialSignInActionTest, AnAccountHasDataOnceAPlayerTookItOver) {
    const Value good = Value(Token(kKey));
    // The same check before and after the takeover shows that looking an account up does not
    // create it.
    EXPECT_EQ(runWithToken("CheckFacebookUser", good)["data"]["exists"], Value(false));
    EXPECT_EQ(runWithToken("ReplaceFacebookData", good)["data"]["success"], Value(true));
    EXPECT_EQ(runWithToken("CheckFacebookUser", good)["data"]["exists"], Value(true));
}

TEST_F(SocialSignInActionTest, TokensNotMadeWithTheServersKeyAreRefused) {
    const Value cases[] = {Value(Token("another-key")), Value("standin.standin-7.00"), Value(),
                           Value::Null(), Value(7)};
    for (const Value& token : cases) {
        EXPECT_EQ(CodeOf(runWithToken("CheckFacebookUser", token)), 200) << Json(token);
        EXPECT_EQ(CodeOf(runWithToken("ReplaceFacebookData", token)), 200) << Json(token);
    }
    // The good token names the same account as the wrongly keyed one, so a takeover let through
    // above would show here.
    EXPECT_EQ(runWithToken("CheckFacebookUser", Value(Token(kKey)))["data"]["exists"], Value(false))
        << "no refused takeover bound anything";
}

}  // namespace
}  // namespace tulvane::testing
