/*
 * Checks that client and server compute the same signature for a block, and that a block or
 * signature changed afterwards is refused. A call carries three arguments: the signed block, a
 * separate copy of the parameters, and the signature. The server signs the block again as it has
 * decoded it, so a value that changed its kind on the wire would break honest calls. For that
 * reason the first test signs many kinds of values, and the later ones change one thing at a time.
 */
#include <cmath>
#include <limits>

#include "GameServerFixture.h"
#include "gameserver/CallSignature.h"
#include "gameserver/GatewayEnvelope.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

using GameServerSignature = GameServerFixture;

// Parameters whose JSON text could come out differently once a value has crossed the
// wire: number kinds, texts beyond ASCII, nesting, empty containers.
std::vector<std::pair<const char*, Value>> Payloads() {
    // A signed 29-bit integer runs from -268435456 to 268435455. The list holds both ends and the
    // first value beyond each, where a number has to cross the wire as another kind but must still
    // give the same JSON text.
    return {
        {"null", Value::Null()},
        {"29-bit integer edges", Value::ListOf({268435455, -268435456, 268435456, -268435457})},
        {"doubles", Value::ListOf({0.1, -2.5, 1e21, 1.5e-7, 4294967296.0, -0.0})},
        {"texts", Value::ListOf({"", "Zoë", "日本語", "emoji \xF0\x9F\x8E\x82", "quote \" \\ \n"})},
        {"nested batch",
         Value::BagOf(
             {{"1", Value::BagOf({{"type", "Empty"}, {"platform", "mb"}, {"actionId", 1}})},
              {"2", Value::BagOf({{"key", "user"},
                                  {"value", Value::BagOf({{"level", 3},
                                                          {"tags", Value::NewList()},
                                                          {"none", nullptr},
                                                          {"on", true}})}})}})},
        {"empty map", Value::NewBag()},
    };
}

TEST_F(GameServerSignature, TheServerRecomputesTheClientsSignature) {
    const std::string code = client->openSession("player-1");
    for (const auto& [what, params] : Payloads()) {
        SCOPED_TRACE(what);
        const Value block = GatewayTestClient::Block("player-1", code, params);
        // Signed from the values in memory, before any encoding. It is the reference for the
        // signature that the server computes from the decoded block.
        const std::string signature = CommUtil::GenerateHMACFromObject(block);
        // The server's own reading of the request signs to the same text...
        const auto call = gameserver::GatewayEnvelope::ReadCall(
            client->request("Comm.checkServerStatus", block), {});
        ASSERT_EQ(call.arguments.size(), 3u);
        // Comparing the signatures directly shows which payload differs; the call over the wire
        // would only say that it was refused.
        EXPECT_EQ(gameserver::CallSignature::Of(kKey, call.arguments[0]), signature);
        // ...and the call over the wire is accepted.
        EXPECT_TRUE(client->call("Comm.checkServerStatus", block).body.isNull());
    }
}

TEST_F(GameServerSignature, ABlockChangedAfterSigningGets202) {
    const std::string code = client->openSession("player-1");
    const Value signedBlock = GatewayTestClient::Block("player-1", code, Value::NewBag());
    // Computed once from the unchanged block and sent with every case that doesn't replace it.
    const std::string signature = CommUtil::GenerateHMACFromObject(signedBlock);

    struct Case {
        const char* what;
        // Gets both values by reference, so that a case can change the block, the signature or
        // both.
        std::function<void(Value& block, Value& sig)> change;
    };
    const Case cases[] = {
        {"params changed",
         [](Value& b, Value&) {
             b.set("params", Value::BagOf({{"x", 1}}));
         }},
        {"user changed", [](Value& b, Value&) { b.set("userId", "player-2"); }},
        {"member added", [](Value& b, Value&) { b.set("extra", 1); }},
        {"number kind changed", [](Value& b, Value&) { b.set("timeStamp", "0"); }},
        {"admin mode switched on after signing", [](Value& b, Value&) { b.set("adminMode", "1"); }},
        {"signature upper case",
         [&](Value&, Value& s) {
             // The same hex digits in upper case are refused as well: the signature has to match
             // as text, not just as a number.
             std::string upper = signature;
             for (char& c : upper) c = static_cast<char>(std::toupper(c));
             s = upper;
         }},
        {"signature missing", [](Value&, Value& s) { s = Value::Null(); }},
        {"signed with another key",
         [](Value& b, Value& s) { s = gameserver::CallSignature::Of("other-key", b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Block and signature start afresh for each case, so no change carries over into the next.
        Value block = GatewayTestClient::Block("player-1", code, Value::NewBag());
        Value sig = signature;
        c.change(block, sig);
        // Passing the signature keeps the client from signing the changed block itself. The second
        // argument repeats the block's own params, so the two agree and only the signature can be
        // at fault.
        const auto reply =
            client->post(client->request("Comm.checkServerStatus", block, block["params"], sig));
        ASSERT_TRUE(reply.answered);
        const auto answer = GatewayTestClient::Decode(reply.body);
        // The error arrives as an ordinary result with a code in its body. Only the part after the
        // last slash is compared, as what stands before it varies with the request.
        EXPECT_EQ(answer.target.substr(answer.target.rfind('/')), "/onResult");
        EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_INVALID_COMM_HASH);
    }
}

TEST_F(GameServerSignature, TheUnsignedSecondArgumentIsNeverRead) {
    const std::string code = client->openSession("player-1");
    const Value batch = Value::BagOf(
        {{"1", Value::BagOf({{"type", "Empty"}, {"platform", "mb"}, {"actionId", 1}})}});
    // A valid action under another id, so that running it would leave an entry "7" in the answer.
    const Value smuggled = Value::BagOf(
        {{"7", Value::BagOf({{"type", "Empty"}, {"platform", "mb"}, {"actionId", 7}})}});
    const Value block = GatewayTestClient::Block("player-1", code, batch);
    // The signature covers the block alone and is correct, so the call is accepted although its
    // second argument differs from the signed params. The actions come from the block: "1" is
    // answered and "7" is not.
    const auto reply = client->post(client->request("Comm.processActions", block, smuggled,
                                                    CommUtil::GenerateHMACFromObject(block)));
    ASSERT_TRUE(reply.answered);
    const Value list = GatewayTestClient::Decode(reply.body).body["actionReturnList"];
    EXPECT_TRUE(list.has("1"));
    EXPECT_FALSE(list.has("7"));
}

}  // namespace
