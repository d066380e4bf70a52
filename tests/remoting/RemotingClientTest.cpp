/*
 * Drives a RemotingClient through its HttpClient against a loopback gateway and checks what
 * reaches the caller: a result, a fault, or one error status. A test gives the gateway a handler,
 * sends calls whose handlers write into an Outcome, then turns the fake main loop until what it
 * waits for has happened. Answers and time-outs are delivered from that loop, so a check made
 * right after a send sees nothing yet. Two parameterised tables cover the kinds of answer and the
 * kinds of failure; the remaining tests cover time limits, closing, and clients that are destroyed
 * from inside their own callbacks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/amf/AmfError.h"
#include "platform/amf/AmfMember.h"
#include "platform/amf/AmfMessage.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketCodec.h"
#include "platform/fake/FakePlatform.h"
#include "platform/net/HttpClient.h"
#include "platform/remoting/RemotingClient.h"
#include "support/TurnLoop.h"
#include "support/loopback/LoopbackGateway.h"

using namespace tulvane::platform;
using namespace tulvane::loopback;
using namespace std::chrono_literals;
using amf::AmfValue;
using remoting::RemotingClient;
using remoting::RemotingHandlers;
using remoting::RemotingStatus;
using Reply = LoopbackGateway::Reply;

namespace {

// The client on a fake main loop over a real loopback gateway. Tests turn the loop
// until what they wait for has happened, waiting for network activity between turns
// a few milliseconds at a time, and give up after a bounded number of turns.
class RemotingClientTest : public ::testing::Test {
protected:
    // What the handlers of one call recorded. A field stays empty until its handler runs, so a
    // null answer (result set, holding Null) can be told from no answer at all.
    struct Outcome {
        std::optional<AmfValue> result;
        std::optional<AmfValue> fault;
        std::optional<RemotingStatus> failure;
        // A failure is not an answer: the failure tests rely on this staying false while failure
        // is set.
        bool answered() const { return result || fault; }
    };

    // Test bodies start already connected, and every status the client reports is copied into
    // statuses for them to count.
    void SetUp() override {
        client->setStatusListener([this](const RemotingStatus& s) { statuses.push_back(s); });
        client->connect(gateway.url());
    }

    // The tests assert the returned value, so a condition that is not met within maxTurns ends as
    // a failed assertion and not as a hang.
    bool turnUntil(const std::function<bool()>& done, int maxTurns = 2000) {
        return loop().until(done, maxTurns);
    }
    // Used after the awaited event, or where none is expected, to give a late or second callback
    // the chance to show itself before the checks.
    void turns(int count) { loop().turns(count); }
    // Built anew for each use from the platform and the http client alone. It does not refer to
    // the RemotingClient, so a test can go on turning after client has been reset.
    tulvane::testing::TurnLoop loop() {
        return tulvane::testing::TurnLoop(platform).watching(http).waitingAtMost(5ms, 1ms);
    }

    // The handlers keep a reference to the outcome, so it must outlive the call. Declare it before
    // the send and keep it in scope until the loop has delivered whatever is still due.
    RemotingHandlers handlersFor(Outcome& outcome) {
        RemotingHandlers h;
        h.result = [&outcome](AmfValue v) { outcome.result = std::move(v); };
        h.fault = [&outcome](AmfValue v) { outcome.fault = std::move(v); };
        h.failure = [&outcome](const RemotingStatus& s) { outcome.failure = s; };
        return h;
    }

    // Passes on what call returns, which is false without a connection. It goes through client, so
    // it must not be used once a test has reset that pointer.
    bool send(const std::string& method, Outcome& outcome, std::vector<AmfValue> args = {}) {
        return client->call(method, handlersFor(outcome), std::move(args));
    }

    static AmfValue Text(const char* s) { return AmfValue::String(s); }

    // The order of these members matters: http is built on the platform's completions and client
    // on http, and destruction runs in reverse, so each goes before what it uses.
    FakePlatform platform;
    HttpClient http{platform.completions};
    LoopbackGateway gateway;
    std::unique_ptr<RemotingClient> client = std::make_unique<RemotingClient>(http);
    std::vector<RemotingStatus> statuses;
};

TEST_F(RemotingClientTest, CallTravelsAsOnePacketAndItsAnswerComesBack) {
    // Echoes the first argument, so an equal result shows that the value survived encoding and
    // decoding in both directions.
    gateway.setHandler([](const LoopbackGateway::Call& call) {
        return Reply::Result(call.arguments.empty() ? AmfValue::Null() : call.arguments[0]);
    });
    const AmfValue block = AmfValue::Object(
        amf::AmfObject::Anonymous({{"userId", Text("u1")}, {"params", AmfValue::Integer(7)}}));
    Outcome first, second;
    ASSERT_TRUE(send("Comm.processActions", first, {block, AmfValue::Integer(7), Text("sig")}));
    EXPECT_FALSE(first.answered()) << "answers come only from the loop";
    ASSERT_TRUE(turnUntil([&] { return first.answered(); }));
    ASSERT_TRUE(first.result);
    EXPECT_EQ(*first.result, block);

    ASSERT_TRUE(send("Comm.clientLog", second));
    ASSERT_TRUE(turnUntil([&] { return second.answered(); }));
    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "Comm.processActions");
    // The number in the response uri is the call's place on its connection: the first call gets /1
    // and the next one /2.
    EXPECT_EQ(calls[0].responseUri, "/1");
    EXPECT_EQ(calls[0].contentType, "application/x-amf");
    EXPECT_EQ(calls[0].arguments,
              (std::vector<AmfValue>{block, AmfValue::Integer(7), Text("sig")}));
    EXPECT_EQ(calls[1].responseUri, "/2");
    EXPECT_TRUE(statuses.empty());

    // A new connection counts its calls from 1 again.
    Outcome third;
    client->connect(gateway.url());
    ASSERT_TRUE(send("Comm.checkServerStatus", third));
    ASSERT_TRUE(turnUntil([&] { return third.answered(); }));
    // The gateway's list runs on across connections, so the third call is at index 2, while its
    // uri is back at /1.
    EXPECT_EQ(gateway.calls().at(2).responseUri, "/1");
}

// One kind of reply and the handler it must reach: with toResult set the result handler gets
// expected, otherwise the fault handler does, and the other one must not run.
struct AnswerCase {
    std::string name;
    Reply reply;
    bool toResult;
    AmfValue expected;
};

class RemotingAnswers : public RemotingClientTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RemotingAnswers, ReachTheirHandler) {
    const AnswerCase& c = GetParam();
    // The parameter object outlives the test body, so the handler can refer to it without a copy.
    gateway.setHandler([&c](const LoopbackGateway::Call&) { return c.reply; });
    Outcome outcome;
    ASSERT_TRUE(send("Comm.checkServerStatus", outcome));
    ASSERT_TRUE(turnUntil([&] { return outcome.answered(); }));
    EXPECT_EQ(outcome.result.has_value(), c.toResult);
    EXPECT_EQ(outcome.fault.has_value(), !c.toResult);
    EXPECT_EQ(c.toResult ? *outcome.result : *outcome.fault, c.expected);
    // A remote fault is an answer like the other two, so the status listener stays silent for it
    // as well.
    EXPECT_TRUE(statuses.empty());
}

// What the fault handler is given for a fault made from a code and a description: both of them,
// plus a level of "error".
AmfValue FaultObject() {
    return AmfValue::Object(amf::AmfObject::Anonymous({{"code", AmfValue::String("Server.Busy")},
                                                       {"description", AmfValue::String("busy")},
                                                       {"level", AmfValue::String("error")}}));
}

// The text case uses letters of two bytes in UTF-8, so its length in bytes (5) differs from its
// number of characters (3) and a mix-up of the two would show.
INSTANTIATE_TEST_SUITE_P(
    Table, RemotingAnswers,
    ::testing::Values(AnswerCase{"Null", Reply::Result(AmfValue::Null()), true, AmfValue::Null()},
                      AnswerCase{"Text", Reply::Result(AmfValue::String("\xC3\xA9t\xC3\xA9")), true,
                                 AmfValue::String("\xC3\xA9t\xC3\xA9")},
                      AnswerCase{"RemoteFault", Reply::Fault("Server.Busy", "busy"), false,
                                 FaultObject()}),
    [](const auto& info) { return info.param.name; });

struct FailureCase {
    std::string name;
    // Prepares the gateway; returns the url to call.
    std::function<std::string(LoopbackGateway&)> setup;
    // In the table this is kCallFailed where the http exchange itself went wrong or ended in a
    // status other than 200, and kBadReply where a body arrived that is not one packet with one
    // answer to this call.
    std::string code;
};

class RemotingFailures : public RemotingClientTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemotingFailures, AreOneErrorStatusAndNoAnswer) {
    const FailureCase& c = GetParam();
    // The setup runs before the connect because it decides the url: the refused connection uses
    // the address of another gateway.
    const std::string url = c.setup(gateway);
    client->connect(url);
    Outcome outcome;
    ASSERT_TRUE(send("Comm.processActions", outcome));
    ASSERT_TRUE(turnUntil([&] { return !statuses.empty(); }));
    // Further turns after the first status, so that a second report of the same failure would
    // arrive and break the count of one below.
    turns(3);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].level, "error");
    EXPECT_EQ(statuses[0].code, c.code) << statuses[0].description;
    EXPECT_EQ(statuses[0].reportsFailedCall(), c.code == RemotingStatus::kCallFailed);
    EXPECT_EQ(statuses[0].details, url);
    EXPECT_FALSE(statuses[0].description.empty());
    EXPECT_FALSE(outcome.answered());
    // The call's own failure handler learns of it too.
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, c.code);
    // A failed call must also leave the client's count of running calls, or it would be taken as
    // pending for good.
    EXPECT_EQ(client->inFlight(), 0u);
}

// Makes a correct answer to call 1, lets change spoil one thing about it and sends the encoded
// bytes as they are. The failure test connects anew before its only call, so /1/onResult is the
// right target and the change alone can be the reason for a refusal.
Reply ReplyWith(std::function<void(amf::AmfPacket&)> change) {
    amf::AmfPacket packet;
    packet.messages.push_back(amf::AmfMessage::Answer("/1/onResult", "null", AmfValue::Null()));
    change(packet);
    return Reply::Raw(amf::AmfPacketCodec::Encode(packet));
}

// The handler runs after this function has returned, so it holds its own copy of the reply.
std::string Answering(LoopbackGateway& g, Reply reply) {
    g.setHandler([reply](const LoopbackGateway::Call&) { return reply; });
    return g.url();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemotingFailures,
    ::testing::Values(
        FailureCase{"RefusedConnection",
                    [](LoopbackGateway&) {
                        // A gateway started only to obtain a url that worked a moment ago. Once it
                        // has stopped nothing answers there, and the shared gateway stays
                        // untouched.
                        LoopbackGateway gone;
                        const std::string url = gone.url();
                        gone.stop();
                        return url;
                    },
                    RemotingStatus::kCallFailed},
        FailureCase{"ServerError",
                    [](LoopbackGateway& g) { return Answering(g, Reply::Status(500)); },
                    RemotingStatus::kCallFailed},
        FailureCase{"SuccessOtherThan200",
                    [](LoopbackGateway& g) { return Answering(g, Reply::Status(202)); },
                    RemotingStatus::kCallFailed},
        FailureCase{"Redirect", [](LoopbackGateway& g) { return Answering(g, Reply::Status(302)); },
                    RemotingStatus::kCallFailed},
        FailureCase{
            "NotAPacket",
            [](LoopbackGateway& g) { return Answering(g, Reply::Raw("<html>oops</html>")); },
            RemotingStatus::kBadReply},
        FailureCase{"EmptyBody", [](LoopbackGateway& g) { return Answering(g, Reply::Raw("")); },
                    RemotingStatus::kBadReply},
        FailureCase{"TruncatedPacket",
                    [](LoopbackGateway& g) {
                        // A correct reply to call 1 that then loses its last byte, so the missing
                        // end is all the decoder can object to.
                        std::string bytes = LoopbackGateway::EncodeReply(
                            "/1", Reply::Result(AmfValue::String("abc")));
                        bytes.pop_back();
                        return Answering(g, Reply::Raw(bytes));
                    },
                    RemotingStatus::kBadReply},
        FailureCase{"AnswerToAnotherCall",
                    [](LoopbackGateway& g) {
                        return Answering(g, ReplyWith([](amf::AmfPacket& p) {
                                             // Only call 1 is in flight, so an answer addressed to
                                             // call 9 belongs to nobody. It must not be handed to
                                             // the waiting call just because that is the only one.
                                             p.messages[0].targetUri = "/9/onResult";
                                         }));
                    },
                    RemotingStatus::kBadReply},
        FailureCase{"TwoMessages",
                    [](LoopbackGateway& g) {
                        return Answering(g, ReplyWith([](amf::AmfPacket& p) {
                                             // Either copy alone would be a good answer. Together
                                             // they make the reply bad as a whole, and the call
                                             // gets no result from the first copy either.
                                             p.messages.push_back(p.messages[0]);
                                         }));
                    },
                    RemotingStatus::kBadReply},
        FailureCase{"NoMessage",
                    [](LoopbackGateway& g) {
                        return Answering(g,
                                         ReplyWith([](amf::AmfPacket& p) { p.messages.clear(); }));
                    },
                    RemotingStatus::kBadReply},
        FailureCase{"ArgumentListInsteadOfAnAnswer",
                    [](LoopbackGateway& g) {
                        // The target is right, but the body is an argument list where a single
                        // value belongs, so matching the uri is not enough to accept a message.
                        return Answering(g, ReplyWith([](amf::AmfPacket& p) {
                                             p.messages[0] =
                                                 amf::AmfMessage::Call("/1/onResult", "null", {});
                                         }));
                    },
                    RemotingStatus::kBadReply}),
    [](const auto& info) { return info.param.name; });

// The time limit runs on the main loop's clock, from the moment the call leaves.
TEST_F(RemotingClientTest, SilentGatewayTimesOut) {
    // platform.frame moves the clock this limit is measured on, so the test does not have to sit
    // through a second. The gateway's delay of 5000 ms keeps a real answer out of the way.
    client->setTimeout(1000ms);
    gateway.setHandler(
        [](const LoopbackGateway::Call&) { return Reply::Result(AmfValue::Null()).after(5000ms); });
    Outcome outcome;
    ASSERT_TRUE(send("Comm.processActions", outcome));
    // At 999 ms the call is still in flight; one more millisecond makes 1000 and it fails, so
    // reaching the limit is already enough.
    platform.frame(999);
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(client->inFlight(), 1u);
    platform.frame(1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].code, RemotingStatus::kCallFailed) << statuses[0].description;
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, RemotingStatus::kCallFailed);
    EXPECT_FALSE(outcome.answered());
    EXPECT_EQ(client->inFlight(), 0u);
    EXPECT_EQ(http.inFlight(), 0u) << "the request is given up";
}

TEST_F(RemotingClientTest, ManyCallsInFlightEachGetTheirOwnAnswer) {
    constexpr int kCount = 30;
    // Each call sends its own index and gets it back, so answers handed to the wrong call would
    // show as a wrong number.
    gateway.setHandler(
        [](const LoopbackGateway::Call& call) { return Reply::Result(call.arguments.at(0)); });
    // Sized before the first send: the handlers refer to the elements, and a vector that grew
    // would move them away.
    std::vector<Outcome> outcomes(kCount);
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(send("Comm.processActions", outcomes[i], {AmfValue::Integer(i)}));
    // The loop has not turned since the sends, so all 30 are still counted even if replies have
    // already come in.
    EXPECT_EQ(client->inFlight(), static_cast<std::size_t>(kCount));
    ASSERT_TRUE(turnUntil([&] {
        for (const auto& o : outcomes)
            if (!o.answered()) return false;
        return true;
    }));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(outcomes[i].result) << i;
        EXPECT_EQ(*outcomes[i].result, AmfValue::Integer(i));
    }
    EXPECT_EQ(gateway.callCount(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(client->inFlight(), 0u);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(RemotingClientTest, NothingIsSentWithoutAConnection) {
    // A client that was never connected; the one from the fixture covers the other case, a
    // connection that was opened and then closed.
    RemotingClient fresh(http);
    Outcome outcome;
    EXPECT_FALSE(fresh.call("Comm.clientLog", handlersFor(outcome), {}));
    client->close();
    EXPECT_FALSE(send("Comm.clientLog", outcome));
    turns(3);
    EXPECT_EQ(gateway.callCount(), 0u);
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(RemotingClientTest, ClosingLetsSentCallsArriveButDropsTheirAnswers) {
    Outcome answered, failed;
    ASSERT_TRUE(send("Comm.clientLog", answered));
    client->close();
    // Both conditions are needed. The gateway counts the call on arrival, but only when http has
    // nothing left in flight has the answer come back and had its chance to be reported.
    ASSERT_TRUE(turnUntil([&] { return gateway.callCount() == 1 && http.inFlight() == 0; }));
    EXPECT_EQ(gateway.methods(), std::vector<std::string>{"Comm.clientLog"});

    // Neither an answer nor a failure of a closed connection is reported.
    client->connect(gateway.url());
    // Stopped after the connect and before the send: the call is still accepted, because the
    // failure becomes known only later, from the loop.
    gateway.stop();
    ASSERT_TRUE(send("Comm.clientLog", failed));
    client->close();
    ASSERT_TRUE(turnUntil([&] { return http.inFlight() == 0; }));
    turns(3);
    EXPECT_FALSE(answered.answered());
    EXPECT_FALSE(failed.answered());
    EXPECT_FALSE(failed.failure);
    EXPECT_TRUE(statuses.empty());
}

// The listener hears of a failure first and may end the client; the call's own failure
// handler still learns of it.
TEST_F(RemotingClientTest, TheStatusListenerMayEndTheClientBeforeTheCallHearsOfItsFailure) {
    // Destroys the client from inside its own callback. Whatever the client still has to do after
    // the listener returns, such as calling the failure handler, must work without touching its
    // members.
    client->setStatusListener([this](const RemotingStatus& s) {
        statuses.push_back(s);
        client.reset();
    });
    client->setTimeout(1000ms);
    gateway.setHandler(
        [](const LoopbackGateway::Call&) { return Reply::Result(AmfValue::Null()).after(5000ms); });
    Outcome outcome;
    ASSERT_TRUE(send("Comm.processActions", outcome));
    // A single step of the whole limit makes the call time out, which runs the listener and then
    // the failure handler.
    platform.frame(1000);
    EXPECT_EQ(client, nullptr);
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, RemotingStatus::kCallFailed);
}

TEST_F(RemotingClientTest, HandlerMayEndTheClientWhileOtherCallsAreInFlight) {
    gateway.setHandler([](const LoopbackGateway::Call& call) {
        // The first call is answered at once, the others later.
        const bool first = call.responseUri == "/1";
        // The delay keeps the second and third calls in flight at the moment the first answer
        // destroys the client.
        return Reply::Result(AmfValue::Null()).after(first ? 0ms : 50ms);
    });
    int answers = 0;
    RemotingHandlers ending;
    ending.result = [&](AmfValue) {
        ++answers;
        client.reset();
    };
    RemotingHandlers counting;
    counting.result = [&](AmfValue) { ++answers; };
    ASSERT_TRUE(client->call("Comm.a", ending, {}));
    ASSERT_TRUE(client->call("Comm.b", counting, {}));
    ASSERT_TRUE(client->call("Comm.c", counting, {}));
    ASSERT_TRUE(turnUntil([&] { return client == nullptr; }));
    // The http client outlives the RemotingClient and finishes the two remaining requests. Their
    // answers must be dropped, so the count stays at the one that ended the client.
    ASSERT_TRUE(turnUntil([&] { return http.inFlight() == 0; }));
    turns(3);
    EXPECT_EQ(answers, 1);
}

TEST_F(RemotingClientTest, UnwritableArgumentsAreRefusedBeforeAnythingIsSent) {
    Outcome outcome;
    // The byte FF cannot occur in UTF-8, so the arguments cannot be encoded and the call throws to
    // its caller instead of reporting a status.
    EXPECT_THROW(send("Comm.clientLog", outcome, {AmfValue::String("bad \xFF text")}),
                 amf::AmfError);
    // The same client must still work after the exception, and the call that follows takes number
    // 1.
    ASSERT_TRUE(send("Comm.clientLog", outcome));
    ASSERT_TRUE(turnUntil([&] { return outcome.answered(); }));
    ASSERT_EQ(gateway.callCount(), 1u);
    EXPECT_EQ(gateway.calls()[0].responseUri, "/1") << "the refused call was not counted";
}

}  // namespace
