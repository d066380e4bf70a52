/*
 * Posts broken, odd and well-formed AMF packets to a running server over HTTP and checks how each
 * is turned away or answered. A body that is no acceptable packet gets an HTTP error status, a
 * packet whose call is no gateway call gets status 200 with a fault inside, and a dropped or
 * stopped reply gets no answer. RawConnection and httplib stand in for client where the framing or
 * the HTTP verb matters. Reply faults are added to server before the call they are to hit, and
 * log() gives the lines the server wrote.
 */
#include <httplib.h>

#include <chrono>
#include <future>

#include "GameServerFixture.h"
#include "RawConnection.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfPacketCodec.h"

using namespace tulvane;
using namespace tulvane::testing;
using namespace std::chrono_literals;
using platform::amf::AmfMessage;
using platform::amf::AmfPacket;
using platform::amf::AmfPacketCodec;
using platform::amf::AmfValue;

namespace {

using GameServerTransport = GameServerFixture;
using gameserver::ReplyFault;

// Encodes whatever it is given, so a test can make packets with no message, with two, or with
// another version.
std::string PacketOf(std::vector<AmfMessage> messages, std::uint16_t version = 3) {
    AmfPacket packet;
    packet.version = version;
    packet.messages = std::move(messages);
    return AmfPacketCodec::Encode(packet);
}

TEST_F(GameServerTransport, MalformedRequestsGetAnHttpErrorAndTheServerCarriesOn) {
    const std::string good =
        client->request("Comm.checkServerStatus", GatewayTestClient::Block("p"));
    // A well-formed request is decoded to get its message, so each packet built from it is wrong
    // in one respect only.
    const AmfMessage call = AmfPacketCodec::Decode(good).messages.front();
    AmfMessage badUri = call;
    badUri.responseUri = "/1/../x";
    struct Case {
        const char* what;
        std::string body;
        std::string type;
        int status;
    };
    // The oversized body is one byte past the limit. The last case sends a good packet, so only
    // its content type can be the cause of the 415.
    const Case cases[] = {
        {"not AMF", "hello, server", "application/x-amf", 400},
        {"empty", "", "application/x-amf", 400},
        {"truncated", good.substr(0, good.size() / 2), "application/x-amf", 400},
        {"one byte short", good.substr(0, good.size() - 1), "application/x-amf", 400},
        {"oversized", std::string(kMaxRequestBytes + 1, '\x11'), "application/x-amf", 413},
        {"version 0", PacketOf({call}, 0), "application/x-amf", 400},
        {"two messages", PacketOf({call, call}), "application/x-amf", 400},
        {"no message", PacketOf({}), "application/x-amf", 400},
        {"bad response uri", PacketOf({badUri}), "application/x-amf", 400},
        {"other content type", good, "application/json", 415},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = client->post(c.body, c.type);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.status, c.status);
        // A good request after each bad one shows that the refusal left the server able to answer.
        EXPECT_TRUE(client->post(good).answered);
    }
}

// A call whose block is `levels` arrays after a pair of numbers, each array holding two
// references to the one before it: some hundred bytes that decode to 2^(levels + 1)
// values, with a signature that cannot hold.
std::string MultiplyingCall(int levels) {
    std::string packet;
    // AMF writes its 16-bit numbers high byte first; the same form carries the length in front of
    // each name.
    auto u16 = [&](std::size_t n) {
        packet += static_cast<char>(n >> 8);
        packet += static_cast<char>(n & 0xFF);
    };
    auto utf8 = [&](const std::string& text) {
        u16(text.size());
        packet += text;
    };
    // Version 3, no headers, one message.
    u16(3);
    u16(0);
    u16(1);
    utf8("Comm.checkServerStatus");
    utf8("/1");
    // The message length is given as unknown (all ones), then comes an AMF0 strict array of three
    // arguments. The explicit 9 keeps the zero bytes, at which a plain literal would end.
    packet += std::string("\xFF\xFF\xFF\xFF\x0A\x00\x00\x00\x03", 9);
    // The outer array is object 0, the pair object 1, array k object k.
    packet += "\x11\x09";
    // An inline AMF3 array length is shifted left with the low bit set: 17 levels give 18
    // elements, written as 37. One byte holds this only below 128, so levels can be at most 62.
    packet += static_cast<char>((levels + 1) << 1 | 1);
    // An empty key ends the array's named part; then comes the pair, an array of length 2 holding
    // the integers 1 and 2.
    packet += std::string("\x01\x09\x05\x01\x04\x01\x04\x02", 8);
    for (int k = 2; k <= levels + 1; ++k) {
        // A reference has the low bit clear: for k = 2 the byte is 2, which is object 1, the pair.
        // Each level costs 7 bytes and doubles what the one before it decodes to.
        const char previous = static_cast<char>((k - 1) << 1);
        packet += std::string("\x09\x05\x01\x09", 4) + previous + '\x09' + previous;
    }
    // Null and a one-character string are the other two arguments. The "0" is appended apart
    // because a hex escape would take it in as a further digit.
    packet += std::string("\x11\x01\x11\x06\x03", 5) + "0";
    return packet;
}

TEST_F(GameServerTransport, ARequestThatDecodesToFarMoreThanItCarriesIsRefusedUnread) {
    // 17 levels make 179 bytes that stand for 2^18 = 262144 values.
    const std::string request = MultiplyingCall(17);
    ASSERT_LT(request.size(), 200u);
    const auto reply = client->post(request);
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.status, 400) << "refused while decoding, before the signature check";
    EXPECT_EQ(log().back(), "request refused: 400 not an AMF packet");

    // A batch that repeats itself, as every batch does, goes by reference and through.
    const std::string code = client->openSession("player-1");
    // The 400 actions repeat the same keys and record texts but differ in fieldKey, so each must
    // end up as a stored field of its own.
    Value batch = Value::NewBag();
    for (int id = 1; id <= 400; ++id) {
        const Value record = Value::BagOf({{"clientId", "client-of-the-story-map"},
                                           {"difficulty", "medium"},
                                           {"gameType", "proposal"}});
        batch.set(std::to_string(id), Value::BagOf({{"key", "client"},
                                                    {"fieldKey", std::to_string(id)},
                                                    {"value", record},
                                                    {"type", "UpdateHashField"},
                                                    {"platform", "mb"},
                                                    {"actionId", id}}));
    }
    const auto answer =
        client->call("Comm.processActions", GatewayTestClient::Block("player-1", code, batch));
    EXPECT_EQ(answer.body["actionReturnList"].size(), 400u);
    EXPECT_EQ(server->storedFields("player-1", "client").size(), 400u);
}

// The server reads a body only as far as the limit, whether it comes with a length, in
// chunks or until the connection ends: each body here is left open past the limit, and
// the refusal comes from what was read up to it.
TEST_F(GameServerTransport, ABodyOverTheLimitIsRefusedAtTheLimitWhateverItsFraming) {
    const std::string over(kMaxRequestBytes + 1, '\x11');
    char chunkSize[32];
    // The chunk announces its size in hex. No closing line break or zero-size chunk follows the
    // data, so a server that waited for the end of the chunks would not get one.
    std::snprintf(chunkSize, sizeof chunkSize, "%zx\r\n", over.size());
    struct Case {
        const char* what;
        std::string header;
        std::string body;
    };
    const Case cases[] = {
        {"with a length", "Content-Length: " + std::to_string(over.size()) + "\r\n", over},
        {"in chunks", "Transfer-Encoding: chunked\r\n", chunkSize + over},
        {"until the connection ends", "", over},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.connected());
        // The header block is written by hand because the third case has neither a length nor
        // chunks, and the empty line after c.header must still end the headers.
        ASSERT_TRUE(
            connection.send("POST /gateway HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-amf\r\n" +
                            c.header + "\r\n" + c.body));
        const std::string answer = connection.receive(30s);
        EXPECT_EQ(RawConnection::StatusOf(answer), 413) << answer.substr(0, 40);
    }

    // Within the limit a call in chunks is read whole and answered.
    const std::string request =
        client->request("Comm.checkServerStatus", GatewayTestClient::Block("p"));
    httplib::Client http("127.0.0.1", server->port());
    // A content provider without a length makes httplib send chunks. It is called again with the
    // offset reached so far: the first call writes half, the second the rest, and done() ends the
    // body.
    auto chunked = http.Post(
        "/gateway",
        [&](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t half = request.size() / 2;
            if (offset == 0) return sink.write(request.data(), half);
            sink.write(request.data() + half, request.size() - half);
            sink.done();
            return true;
        },
        "application/x-amf");
    ASSERT_TRUE(chunked);
    ASSERT_EQ(chunked->status, 200);
    // The block has no session code, so this error, inside a 200 reply, shows that the call was
    // put together from both chunks and looked at.
    EXPECT_EQ(ErrorCode(GatewayTestClient::Decode(chunked->body)),
              CommUtil::ERROR_INVALID_SESSION_HASH);
}

TEST_F(GameServerTransport, CallsThatAreNotGatewayCallsGetARemoteFault) {
    const Value block = GatewayTestClient::Block("p");
    const std::string sig = CommUtil::GenerateHMACFromObject(block);
    AmfPacket oneValue;
    // An answer message carries one bare value where a call carries an argument array, which gives
    // a well-formed packet that is no call.
    oneValue.messages.push_back(
        AmfMessage::Answer("Comm.checkServerStatus", "/9", AmfValue::String("x")));
    struct Case {
        const char* what;
        std::string body;
        const char* code;
    };
    const Case cases[] = {
        {"unknown method", client->request("Comm.dropTables", block, Value::Null(), sig),
         "Gateway.UnknownMethod"},
        {"two arguments",
         PacketOf({AmfMessage::Call("Comm.checkServerStatus", "/8",
                                    {AmfValue::Null(), AmfValue::String(sig)})}),
         "Gateway.BadCall"},
        {"a value, not arguments", AmfPacketCodec::Encode(oneValue), "Gateway.BadCall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = client->post(c.body);
        ASSERT_TRUE(reply.answered);
        // These packets decode, so HTTP reports success and the failure is told only in the AMF
        // body.
        ASSERT_EQ(reply.status, 200);
        const auto answer = GatewayTestClient::Decode(reply.body);
        // The last part of the target tells a fault from a result: "/8/onStatus" gives
        // "/onStatus".
        EXPECT_EQ(answer.target.substr(answer.target.rfind('/')), "/onStatus");
        EXPECT_EQ(answer.body["code"], Value(c.code));
        EXPECT_EQ(answer.body["level"], Value("error"));
        EXPECT_TRUE(answer.body["description"].isText());
    }
}

TEST_F(GameServerTransport, TheGatewayPathAnswersReachabilityProbes) {
    httplib::Client http("127.0.0.1", server->port());
    auto head = http.Head("/gateway");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    auto get = http.Get("/gateway");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    auto other = http.Get("/other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    // The body is no packet either, yet the answer is 404 and not 400: the path decides first.
    auto otherPost = http.Post("/other", "x", "application/x-amf");
    ASSERT_TRUE(otherPost);
    EXPECT_EQ(otherPost->status, 404);
}

TEST_F(GameServerTransport, ADroppedReplyEndsTheConnectionAfterTheCallWasHandled) {
    const std::string code = client->openSession("player-1");
    server->addReplyFault("Comm.clientLog", ReplyFault::Dropped());
    const Value block = GatewayTestClient::Block("player-1", code, Value::NewBag());
    EXPECT_FALSE(client->post(client->request("Comm.clientLog", block)).answered);
    // The client saw no answer, but the call had its effect. A caller that repeats a call after a
    // lost connection may therefore have it handled twice.
    EXPECT_EQ(server->clientLogs().size(), 1u);
    // One fault per reply: the next one is whole.
    EXPECT_TRUE(client->call("Comm.clientLog", block).body.isNull());
}

TEST_F(GameServerTransport, ACorruptedReplyIsNoPacket) {
    server->addReplyFault("Comm.createMobileSession", ReplyFault::Corrupted());
    const auto reply = client->post(
        client->request("Comm.createMobileSession", GatewayTestClient::Block("player-1")));
    ASSERT_TRUE(reply.answered);
    // The status gives no hint of the damage; it shows only when the body is decoded.
    EXPECT_EQ(reply.status, 200);
    EXPECT_THROW(AmfPacketCodec::Decode(reply.body), platform::amf::AmfError);
}

TEST_F(GameServerTransport, ADelayedReplyWaitsUntilReleased) {
    // The hour is far longer than the test, so the reply can only come from the release below.
    server->addReplyFault("Comm.createMobileSession", ReplyFault::Delayed(1h));
    const std::string request =
        client->request("Comm.createMobileSession", GatewayTestClient::Block("player-1"));
    // post blocks until it has its answer, so it runs on a thread of its own while this one
    // watches the server.
    auto pending = std::async(std::launch::async, [&] { return client->post(request); });
    ASSERT_TRUE(server->waitForHeldReplies(1, 10s));
    // A wait of zero only polls: the reply is known to be held by now, so the call must still be
    // open.
    EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout);
    server->releaseHeldReplies();
    const auto reply = pending.get();
    ASSERT_TRUE(reply.answered);
    EXPECT_TRUE(GatewayTestClient::Decode(reply.body).body["session"].isBag());
}

TEST_F(GameServerTransport, StoppingEndsHeldRepliesWithoutAnAnswer) {
    server->addReplyFault("Comm.createMobileSession", ReplyFault::Delayed(1h));
    const std::string request =
        client->request("Comm.createMobileSession", GatewayTestClient::Block("player-1"));
    auto pending = std::async(std::launch::async, [&] { return client->post(request); });
    ASSERT_TRUE(server->waitForHeldReplies(1, 10s));
    // The stop has to come before get(), which would otherwise wait for the held reply.
    server->stop();
    EXPECT_FALSE(pending.get().answered);
    EXPECT_FALSE(client->post(request).answered);

    // The same port serves again after a new start.
    const int port = server->port();
    // Starting on the old port lets the same client reach the server again without being told a
    // new address.
    ASSERT_EQ(server->start(port), port);
    EXPECT_TRUE(client->post(request).answered);
}

TEST_F(GameServerTransport, TheLogNamesCallsButNeverTheirContents) {
    const std::string code = client->openSession("player-1");
    Value block = GatewayTestClient::Block("player-1", code,
                                           Value::BagOf({{"logString", "secret-log-text"}}));
    // Each secret is a different text in a different place: session code, block members, log text,
    // record and field key. A failure then tells by its text which of them reached the log.
    block.set("fbAccessToken", "token-abc-123");
    block.set("sessionHMAC", "hmac-xyz-789");
    client->call("Comm.clientLog", block);
    const Value record = Value::BagOf({{"name", "secret-record-text"}});
    const Value batch = Value::BagOf({{"1", Value::BagOf({{"key", "client"},
                                                          {"fieldKey", "secret-field-key"},
                                                          {"value", record},
                                                          {"type", "UpdateHashField"},
                                                          {"platform", "mb"},
                                                          {"actionId", 1}})}});
    client->call("Comm.processActions", GatewayTestClient::Block("player-1", code, batch));
    client->call("Comm.checkServerStatus", GatewayTestClient::Block("player-1", "wrong-code"));
    client->post("garbage");

    const auto lines = log();
    // The session, the three calls and the garbage make at least five lines; without this check an
    // empty log would pass the loop below.
    EXPECT_GE(lines.size(), 5u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        for (const std::string& secret :
             {code, std::string("token-abc-123"), std::string("hmac-xyz-789"),
              std::string("secret-log-text"), std::string("secret-record-text"),
              std::string("secret-field-key"), std::string("wrong-code"), std::string(kKey)}) {
            EXPECT_EQ(line.find(secret), std::string::npos);
        }
    }
}

TEST_F(GameServerTransport, TheLogNamesOnlyTheMethodsItKnows) {
    const Value block = GatewayTestClient::Block("p");
    const std::string sig = CommUtil::GenerateHMACFromObject(block);
    // The line break would let a method name written out as it came add a line of its own that
    // looks like the server's.
    const std::string forged = "Comm.processActions: ok\nrequest refused: 500 forged";
    // The fault is found by the name as sent, although the log gives that call as an unknown
    // method.
    server->addReplyFault("Comm.lost\nforged", ReplyFault::Lost());
    client->post(client->request(forged, block, Value::Null(), sig));
    client->post(client->request("Comm.lost\nforged", block, Value::Null(), sig));
    client->call("Comm.checkServerStatus", block);

    // The whole log is compared, so one extra line from a name with a line break would fail here.
    EXPECT_EQ(log(), (std::vector<std::string>{"unknown method: fault Gateway.UnknownMethod",
                                               "unknown method: lost before it was handled",
                                               "Comm.checkServerStatus: error 204"}));
}

}  // namespace
