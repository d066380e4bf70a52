/*
 * Builds, sends and decodes gateway calls for the tests. A call goes from a session block to three
 * AMF arguments, then to packet bytes, over HTTP, and back from the reply's bytes to a value. The
 * steps can be used one at a time, so a test can send a wrong signature, post arbitrary bytes or
 * see that no reply came, while call runs them all and expects success. The shared signing key has
 * to be set in CommUtil before a call is signed.
 */
#include "GatewayTestClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/utils/CommUtil.h"
#include "platform/amf/AmfPacketCodec.h"
#include "platform/runtime/Md5.h"

namespace tulvane::testing {

using platform::amf::AmfMessage;
using platform::amf::AmfPacket;
using platform::amf::AmfPacketCodec;
using platform::amf::AmfValue;

Value GatewayTestClient::Block(const std::string& userId, const std::string& sessionCode,
                               Value params) {
    // The values are fixed apart from the user, the session code and the parameters, so equal
    // arguments give equal blocks. Tests change single members of the result before signing it.
    return Value::BagOf({
        {"userId", userId},
        {"platform", "mb"},
        {"adminMode", "0"},
        {"forceVersion", "1"},
        {"sessionCode", sessionCode},
        {"fbSignedRequest", nullptr},
        {"fbAccessToken", nullptr},
        {"timeStamp", 0},
        {"sessionHMAC", Credential(userId)},
        {"currentTimeStamp", 1700000000},
        {"swrveSessionCode", nullptr},
        {"gafSessionCode", nullptr},
        {"forceMobileVersion", "1"},
        {"device", Value::BagOf({{"platform", "Desktop"},
                                 {"name", "Linux"},
                                 {"model", "PC"},
                                 {"appVersion", "0.1.0"}})},
        {"params", std::move(params)},
    });
}

std::string GatewayTestClient::Credential(const std::string& userId) {
    // Derived from the user id alone, so all blocks of one user carry the same credential and
    // those of different users do not.
    return platform::Md5::Hex("sign-in credential of " + userId);
}

std::string GatewayTestClient::request(const std::string& method, const Value& block,
                                       const Value& second, const Value& signature) {
    AmfPacket packet;
    // The counter goes up before use, so the first call of a client is "/1" and the next "/2".
    // This changes the client, so requests should not be built from two threads at once.
    packet.messages.push_back(AmfMessage::Call(
        method, "/" + std::to_string(++mNextCall),
        {ValueAmf::ToAmf(block), ValueAmf::ToAmf(second), ValueAmf::ToAmf(signature)}));
    return AmfPacketCodec::Encode(packet);
}

std::string GatewayTestClient::request(const std::string& method, const Value& block) {
    // The signature is computed here, from the block as it is now. A change to the block after
    // this point is not part of the request.
    return request(method, block, block["params"], CommUtil::GenerateHMACFromObject(block));
}

GatewayTestClient::Reply GatewayTestClient::post(const std::string& body,
                                                 const std::string& contentType) {
    // A new connection for each post, so one that the server cut off cannot affect the next.
    httplib::Client client("127.0.0.1", mPort);
    auto result = client.Post(mPath, body, contentType);
    // No result means that no HTTP response arrived. An error status still counts as answered,
    // which lets tests tell a refusal from a broken connection.
    if (!result) return Reply{};
    return Reply{true, result->status, result->body};
}

GatewayTestClient::Answer GatewayTestClient::call(const std::string& method, const Value& block) {
    const Reply reply = post(request(method, block));
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    // The failure is recorded and the test goes on with an empty answer.
    EXPECT_TRUE(reply.answered) << method;
    EXPECT_EQ(reply.status, 200) << method;
    if (!reply.answered || reply.status != 200) return Answer{};
    return Decode(reply.body);
}

GatewayTestClient::Answer GatewayTestClient::Decode(const std::string& bytes) {
    AmfPacket packet = AmfPacketCodec::Decode(bytes);
    EXPECT_EQ(packet.messages.size(), 1u);
    // One call gets one message back. Returning here also keeps front from being used on an empty
    // packet.
    if (packet.messages.size() != 1) return Answer{};
    AmfMessage& message = packet.messages.front();
    // The body is moved out of the decoded packet, which is local and not used again.
    return Answer{message.targetUri, message.responseUri,
                  ValueAmf::FromAmf(std::move(message.body))};
}

std::string GatewayTestClient::openSession(const std::string& userId) {
    // Block is called without a session code, so it sends the placeholder "empty", which is what
    // creating a session starts from.
    const Answer answer = call("Comm.createMobileSession", Block(userId));
    const Value& code = answer.body["session"]["sessionCode"];
    EXPECT_TRUE(code.isText()) << "no session for " << userId;
    return code.asText();
}

}  // namespace tulvane::testing
