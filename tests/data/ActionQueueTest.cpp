#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DataFixture.h"

namespace tulvane::testing {
namespace {

using namespace std::chrono_literals;

class ActionQueueTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        connect();
        queue().addFailureCallback(
            Callback([this](Value error) { queueFailures.push_back(error); }));
    }

    // A callback that notes `name` when it runs.
    Callback note(const std::string& name) {
        return Callback([this, name] { seen.push_back(name); });
    }
    bool saw(const std::string& name) const {
        return std::find(seen.begin(), seen.end(), name) != seen.end();
    }

    std::vector<std::string> seen;
    std::vector<Value> queueFailures;
};

TEST_F(ActionQueueTest, IdsRunFromOneAcrossBatchesUntilReset) {
    queue().queueEmptyAction();
    queue().start();
    queue().queueEmptyAction();
    queue().queueEmptyAction();
    queue().start();
    settle();
    const auto sent = batches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].asBag()->keys(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(sent[1].asBag()->keys(), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(sent[1]["3"]["actionId"], Value(3));

    queue().reset();
    EXPECT_EQ(queue().queueEmptyAction()->id(), 1);
}

TEST_F(ActionQueueTest, StartWithNothingPendingSendsAnEmptyBatch) {
    queue().start({note("done")});
    settle();
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(Json(batches()[0]), "{}");
    EXPECT_TRUE(saw("done"));
}

// The second batch waits for the first reply and leaves before that reply's callbacks.
TEST_F(ActionQueueTest, ALaterBatchLeavesWhenTheReplyArrivesBeforeItsCallbacks) {
    std::uint64_t inFlightAtFirstCallback = 0;
    std::size_t requestsAtFirstCallback = 0;
    queue().queueEmptyAction(Callback([&] {
        inFlightAtFirstCallback = queue().currentSendObject()->serial();
        requestsAtFirstCallback = AMFManager::Get().http().inFlight();
    }));
    queue().start({note("first done")});
    const std::uint64_t firstSerial = queue().currentSendObject()->serial();
    queue().queueEmptyAction(note("second answered"));
    queue().start({note("second done")});

    // Only one call is on the way; the second batch waits.
    EXPECT_EQ(AMFManager::Get().http().inFlight(), 1u);
    EXPECT_EQ(queue().currentSendObject()->serial(), firstSerial);
    settle();

    EXPECT_EQ(inFlightAtFirstCallback, firstSerial + 1);
    EXPECT_EQ(requestsAtFirstCallback, 1u);
    EXPECT_EQ(seen, (std::vector<std::string>{"first done", "second answered", "second done"}));
    const auto sent = batches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1].has("2"));
}

// Reply entries go out by numeric id, never as text: "10" after "2".
TEST_F(ActionQueueTest, RepliesAreHandledInAscendingNumericActionId) {
    std::vector<int> order;
    for (int i = 0; i < 12; ++i) {
        queue().queueEmptyAction(Callback([&order, i] { order.push_back(i + 1); }));
    }
    script([](const Value& batch) {
        std::vector<std::string> ids = batch.asBag()->keys();
        std::sort(ids.rbegin(), ids.rend());  // "9", "8", ... "12", "11", "10", "1"
        const Value list = Value::NewBag();
        for (const auto& id : ids) list.set(id, Value::NewBag());
        return Answer(Value::BagOf({{"actionReturnList", list}}));
    });
    queue().start();
    settle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(ActionQueueTest, AReplySetsTheClockAndFeedsRowsThenRecordsThenTheCallback) {
    queue().setStaticDataReceiver(Callback([this](Value entry) {
        seen.push_back("rows " + entry["staticDataFields"]["tag"].asText());
    }));
    queue().setDataObjectsReceiver(Callback([this](Value entry) {
        seen.push_back("records " + entry["dataObjects"]["u1_x"].asText());
    }));
    Value plain, whole;
    queue().queueEmptyAction(Callback([&](Value v) { plain = v; }));
    queue().queueEmptyAction(Callback([&](Value v) { whole = v; }));
    script([](const Value&) {
        return Answer(Value::BagOf(
            {{"timestamp", 1800000000},
             {"actionReturnList",
              Value::BagOf({{"1", Value::BagOf({{"staticDataFields", Value::BagOf({{"tag", "t"}})},
                                                {"dataObjects", Value::BagOf({{"u1_x", "r"}})},
                                                {"data", "answer"},
                                                {"hash", ""}})},
                            {"2", Value::BagOf({{"data", "inner"}, {"hash", "h"}})}})}}));
    });
    queue().start();
    settle();
    EXPECT_EQ(SessionData::Get().currentTimeStamp(), 1800000000);
    EXPECT_EQ(seen, (std::vector<std::string>{"rows t", "records r", "rows ", "records "}));
    // An empty hash hands over the data; a hash hands over the whole entry.
    EXPECT_EQ(plain, Value("answer"));
    EXPECT_EQ(whole["data"], Value("inner"));
    EXPECT_EQ(whole["hash"], Value("h"));
}

// A reply's stamp that the clock cannot hold is refused with a warning: the clock keeps
// counting from the last stamp it took, and the reply is handled as usual.
TEST_F(ActionQueueTest, AReplysStampTheClockCannotHoldIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const Value stamps[] = {std::nan(""), inf, -inf, 1e300, -1e300, Value("soon")};
    SessionData::Get().setCurrentTimeStamp(1800000000);
    for (const Value& stamp : stamps) {
        SCOPED_TRACE(Lang::ToText(stamp));
        logged.clear();
        seen.clear();
        queue().queueEmptyAction(note("answered"));
        script([stamp](const Value& batch) {
            return Answer(
                Value::BagOf({{"timestamp", stamp}, {"actionReturnList", Entries(batch)}}));
        });
        queue().start({note("done")});
        settle();
        EXPECT_EQ(SessionData::Get().currentTimeStamp(), 1800000000);
        EXPECT_EQ(seen, (std::vector<std::string>{"answered", "done"}));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("Server time stamp refused"), std::string::npos) << logged[0];
    }
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

struct ActionErrorCase {
    std::string name;
    bool ignoreError;
};

class ActionErrorTest : public ActionQueueTest,
                        public ::testing::WithParamInterface<ActionErrorCase> {};

// Entries before the error are handled; the erring one and those after it are not,
// nor the batch's success callbacks.
TEST_P(ActionErrorTest, AnErrorEntryEndsTheReply) {
    queue().queueEmptyAction(note("1"));
    queue().queueGetFriendsInfoAction(note("2"), GetParam().ignoreError);
    queue().queueEmptyAction(note("3"));
    queue().start({note("succeeded")}, {note("failed")});
    script([](const Value&) {
        return Answer(Value::BagOf(
            {{"actionReturnList",
              Value::BagOf({{"1", Value::NewBag()},
                            {"2", Value::BagOf({{"error", Value::BagOf({{"errorCode", 213},
                                                                        {"errorText", "nope"}})}})},
                            {"3", Value::NewBag()}})}}));
    });
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "failed"}));
    ASSERT_EQ(queueFailures.size(), 1u);
    EXPECT_EQ(queueFailures[0]["errorCode"], Value(213));
    if (GetParam().ignoreError) {
        EXPECT_FALSE(ErrorManager::Get().errorOccured());
        EXPECT_TRUE(handled.empty());
    } else {
        EXPECT_TRUE(ErrorManager::Get().errorOccured());
        EXPECT_EQ(handled, (std::vector<std::string>{"Server Return Error: 213 - nope"}));
        // Raised without a log entry.
        EXPECT_TRUE(logged.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, ActionErrorTest,
                         ::testing::Values(ActionErrorCase{"Raised", false},
                                           ActionErrorCase{"Ignored", true}),
                         [](const auto& info) { return info.param.name; });

// A reply that leaves an action without an entry (or with a null one) fails the batch
// at that action, as an error answer would: the entries before it are handled, that
// action and those after it get no answer, and the batch's failure callbacks run in
// place of its success callbacks. The queue goes on with the next batch.
struct UnansweredCase {
    std::string name;
    // The reply to a batch of the actions 1, 2 and 3.
    Value reply;
    std::vector<std::string> seen;
    // What the handled error says.
    std::string error;
    // Whether that error is written to the server log too, which switches the gateway
    // off: the batch behind then leaves but gets no answer.
    bool logged = false;
};

void PrintTo(const UnansweredCase& c, std::ostream* out) {
    *out << c.name;
}

class UnansweredActionTest : public ActionQueueTest,
                             public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(UnansweredActionTest, FailsTheBatchAtThatAction) {
    queue().queueEmptyAction(note("1"));
    // Errors of this one are passed over; a missing answer is not an error answer.
    queue().queueGetFriendsInfoAction(note("2"), true);
    queue().queueEmptyAction(note("3"));
    const Value reply = GetParam().reply;
    int calls = 0;
    script([reply, &calls](const Value& batch) {
        return ++calls == 1 ? Answer(reply) : AcknowledgeAll(batch);
    });
    queue().start({note("succeeded")}, {note("failed")});
    queue().queueEmptyAction(note("next batch"));
    queue().start();
    ASSERT_TRUE(networkUntil([&] { return batches().size() == 2 && http.inFlight() == 0; }));
    std::vector<std::string> expected = GetParam().seen;
    expected.push_back("failed");
    if (!GetParam().logged) expected.push_back("next batch");
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find(GetParam().error), std::string::npos) << handled[0];
    EXPECT_EQ(!logged.empty(), GetParam().logged);
    // No error object of the server's: the failure list is not called.
    EXPECT_TRUE(queueFailures.empty());
}

Value EntriesFor(std::initializer_list<std::pair<const char*, Value>> entries) {
    const Value list = Value::NewBag();
    for (const auto& [id, entry] : entries) list.set(id, entry);
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UnansweredActionTest,
    ::testing::Values(
        UnansweredCase{"NoReturnList",
                       Value::BagOf({{"timestamp", 1800000000}}),
                       {},
                       "Server reply without an entry for key 1, action: "},
        UnansweredCase{"ReturnListNotAMap",
                       Value::BagOf({{"actionReturnList", "all done"}}),
                       {},
                       "Server reply without an entry for key 1, action: "},
        UnansweredCase{"MiddleEntryLeftOut",
                       Value::BagOf({{"actionReturnList", EntriesFor({{"1", Value::NewBag()},
                                                                      {"3", Value::NewBag()}})}}),
                       {"1"},
                       "Server reply without an entry for key 2, action: "},
        UnansweredCase{"LastEntryLeftOut",
                       Value::BagOf({{"actionReturnList", EntriesFor({{"1", Value::NewBag()},
                                                                      {"2", Value::NewBag()}})}}),
                       {"1", "2"},
                       "Server reply without an entry for key 3, action: "},
        UnansweredCase{"EntryUnderAnotherKey",
                       Value::BagOf({{"actionReturnList", EntriesFor({{"1", Value::NewBag()},
                                                                      {"02", Value::NewBag()},
                                                                      {"3", Value::NewBag()}})}}),
                       {"1"},
                       "Server reply without an entry for key 2, action: "},
        UnansweredCase{"NullEntry",
                       Value::BagOf({{"actionReturnList", EntriesFor({{"1", Value::NewBag()},
                                                                      {"2", Value::Null()},
                                                                      {"3", Value::NewBag()}})}}),
                       {"1"},
                       "NULL reply object for key 2, action: ",
                       true}),
    [](const auto& info) { return info.param.name; });

// A batch that fails in any way frees the queue: its actions get no answer, its
// failure callbacks run, and the batch behind it leaves.
struct BatchFailureCase {
    std::string name;
    std::function<DataTest::Reply()> failure;
    // The handled error it raises; empty for none.
    std::string error;
    // Whether that error is also written to the server log, which switches the gateway
    // off: the batch behind then leaves but gets no answer.
    bool logged = false;
};

class BatchFailureTest : public ActionQueueTest,
                         public ::testing::WithParamInterface<BatchFailureCase> {};

TEST_P(BatchFailureTest, FreesTheQueueAndRunsTheFailureCallbacks) {
    std::vector<Value> connectionFailures;
    // Whether the batch was still on its way when the other call failed.
    std::vector<bool> busyAtFailure;
    AMFManager::Get().addFailureCallback(Callback([&](Value error) {
        connectionFailures.push_back(error);
        busyAtFailure.push_back(queue().isBusy());
    }));
    auto failure = GetParam().failure;
    int calls = 0;
    script([failure, &calls](const Value& batch) {
        return ++calls == 1 ? failure() : AcknowledgeAll(batch);
    });
    queue().queueEmptyAction(note("first answered"));
    queue().start({note("first done")}, {note("first failed")});
    queue().queueEmptyAction(note("second answered"));
    queue().start({note("second done")}, {note("second failed")});
    ASSERT_TRUE(networkUntil([&] { return batches().size() == 2 && http.inFlight() == 0; }));

    if (GetParam().logged) {
        EXPECT_EQ(seen, (std::vector<std::string>{"first failed"}));
        EXPECT_FALSE(AMFManager::Get().enabled());
    } else {
        EXPECT_EQ(seen,
                  (std::vector<std::string>{"first failed", "second answered", "second done"}));
        EXPECT_FALSE(queue().isBusy());
    }
    if (GetParam().error.empty()) {
        EXPECT_TRUE(handled.empty());
        // The gateway reports the failed call itself.
        EXPECT_EQ(connectionFailures.size(), 1u);
    } else {
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_NE(handled[0].find(GetParam().error), std::string::npos) << handled[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BatchFailureTest,
    ::testing::Values(
        BatchFailureCase{"FailedCall", [] { return DataTest::Reply::Status(502); }, ""},
        BatchFailureCase{"NotAReply", [] { return DataTest::Reply::Raw("not a packet"); }, ""},
        BatchFailureCase{"RemoteFault",
                         [] { return DataTest::Reply::Fault("Server.Crash", "boom"); },
                         "AMF Comm failure: ("},
        BatchFailureCase{"NoAnswer", [] { return DataTest::Answer(Value::Null()); },
                         "NULL result returned to ActionManager! sendObject: NULL", true},
        BatchFailureCase{
            "BatchWideError",
            [] {
                return DataTest::Answer(Value::BagOf(
                    {{"error", Value::BagOf({{"errorCode", 206}, {"errorText", "elsewhere"}})}}));
            },
            "Server Return Error: 206 - elsewhere"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ActionQueueTest, ABatchWideErrorReachesTheFailureListWithItsErrorObject) {
    script([](const Value&) {
        return Answer(Value::BagOf(
            {{"error", Value::BagOf({{"errorCode", 201}, {"errorText", "maintenance"}})}}));
    });
    queue().queueEmptyAction(note("answered"));
    queue().start({note("done")});
    settle();
    ASSERT_EQ(queueFailures.size(), 1u);
    EXPECT_EQ(queueFailures[0]["errorText"], Value("maintenance"));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
}

// A failure of another call on the same connection reaches the gateway's failure
// callbacks only: the batch in flight keeps its place and its answer is handled.
struct OtherCallCase {
    std::string name;
    std::function<void()> call;
};

void PrintTo(const OtherCallCase& c, std::ostream* out) {
    *out << c.name;
}

class OtherCallFailureTest : public ActionQueueTest,
                             public ::testing::WithParamInterface<OtherCallCase> {};

TEST_P(OtherCallFailureTest, LeavesTheBatchInFlightAlone) {
    std::vector<Value> connectionFailures;
    // Whether the batch was still on its way when the other call failed.
    std::vector<bool> busyAtFailure;
    AMFManager::Get().addFailureCallback(Callback([&](Value error) {
        connectionFailures.push_back(error);
        busyAtFailure.push_back(queue().isBusy());
    }));
    // The other call fails at once, while the batch's answer is still on its way.
    gateway.setHandler([](const tulvane::loopback::LoopbackGateway::Call& call) {
        if (call.method != "Comm.processActions") return Reply::Status(502);
        return AcknowledgeAll(ValueAmf::FromAmf(call.arguments[1])).after(100ms);
    });
    queue().queueEmptyAction(note("answered"));
    queue().start({note("done")}, {note("failed")});
    GetParam().call();
    ASSERT_TRUE(networkUntil([&] { return AMFManager::Get().http().inFlight() == 0; }));
    ASSERT_EQ(gateway.callCount(), 2u);
    ASSERT_EQ(connectionFailures.size(), 1u);
    EXPECT_EQ(Json(connectionFailures[0]), "{\"errorCode\":300}");
    EXPECT_EQ(busyAtFailure, (std::vector<bool>{true}));
    EXPECT_EQ(seen, (std::vector<std::string>{"answered", "done"}));
    EXPECT_FALSE(queue().isBusy());
    EXPECT_TRUE(handled.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, OtherCallFailureTest,
    ::testing::Values(OtherCallCase{"ServerStatusCheck",
                                    [] {
                                        AMFManager::Get().call("Comm.checkServerStatus",
                                                               Value::Null(), nullptr, nullptr,
                                                               true);
                                    }},
                      OtherCallCase{"LogRecord",
                                    [] { AMFManager::Get().serverLog("a note", false); }}),
    [](const auto& info) { return info.param.name; });

// Handling the reply throws part-way: the batch counts as failed, so that whoever
// queued it learns that the rest of its actions were neither taken nor refused. The
// exception is reported as an error of the queue.
struct BrokenReplyCase {
    std::string name;
    // Queues the batch's first action; its reply entry.
    std::function<Value()> first;
};

void PrintTo(const BrokenReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenReplyTest : public ActionQueueTest,
                        public ::testing::WithParamInterface<BrokenReplyCase> {};

TEST_P(BrokenReplyTest, RunsTheBatchsFailureCallbacks) {
    const Value entry = GetParam().first();
    queue().queueEmptyAction(note("later"));
    script([entry](const Value&) {
        return Answer(Value::BagOf(
            {{"actionReturnList", Value::BagOf({{"1", entry}, {"2", Value::NewBag()}})}}));
    });
    queue().start({note("succeeded")}, {note("failed")});
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"failed"}));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].rfind("ActionManager Error", 0), 0u) << handled[0];
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, BrokenReplyTest,
    ::testing::Values(BrokenReplyCase{"CallbackThrows",
                                      [] {
                                          DataTest::queue().queueEmptyAction(Callback(
                                              [] { throw std::runtime_error("callback broke"); }));
                                          return Value::NewBag();
                                      }},
                      BrokenReplyCase{
                          "GuardedAnswerThatIsNotJson",
                          [] {
                              const std::string nonce = "qwertyuiop";
                              const std::string text = "{\"level\":";
                              DataTest::queue().queueGetFieldAction("u1", "user", nullptr, nonce);
                              return Value::BagOf({{"hashedData", text},
                                                   {"hash", platform::Md5::Hex(nonce + text)}});
                          }}),
    [](const auto& info) { return info.param.name; });

struct NonceCase {
    std::string name;
    std::function<Value(const std::string& nonce)> entry;
    bool valid;
};

class NonceCheckTest : public ActionQueueTest, public ::testing::WithParamInterface<NonceCase> {};

TEST_P(NonceCheckTest, OnlyAnAnswerThatMatchesTheNonceReachesTheCallback) {
    const std::string nonce = "qwertyuiop";
    Value received;
    bool called = false;
    queue().queueGetFieldAction("u1", "user", Callback([&](Value data) {
                                    called = true;
                                    received = data;
                                }),
                                nonce);
    queue().queueEmptyAction(note("next entry"));
    const Value entry = GetParam().entry(nonce);
    script([entry](const Value&) {
        return Answer(Value::BagOf(
            {{"actionReturnList", Value::BagOf({{"1", entry}, {"2", Value::NewBag()}})}}));
    });
    queue().start();
    settle();
    EXPECT_EQ(called, GetParam().valid);
    // The reply goes on after a failed check.
    EXPECT_EQ(seen, (std::vector<std::string>{"next entry"}));
    if (GetParam().valid) {
        EXPECT_EQ(Json(received), "{\"level\":4}");
        EXPECT_FALSE(ErrorManager::Get().errorOccured());
    } else {
        EXPECT_TRUE(ErrorManager::Get().errorOccured());
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_NE(handled[0].find("failed its check"), std::string::npos);
        // Written to the server log, which switches the gateway off.
        EXPECT_FALSE(logged.empty());
        EXPECT_FALSE(AMFManager::Get().enabled());
    }
}

Value Guarded(const std::string& nonce) {
    return DataTest::GuardedEntry(nonce, Value::BagOf({{"level", 4}}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NonceCheckTest,
    ::testing::Values(NonceCase{"Matching", Guarded, true},
                      NonceCase{"OneCharacterChanged",
                                [](const std::string& nonce) {
                                    const Value entry = Guarded(nonce);
                                    entry.set("hashedData", Value("{\"level\":5}"));
                                    return entry;
                                },
                                false},
                      NonceCase{"OtherNonce", [](const std::string&) { return Guarded("x"); },
                                false},
                      NonceCase{"PlainData",
                                [](const std::string&) {
                                    return Value::BagOf({{"data", Value::BagOf({{"level", 4}})}});
                                },
                                false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tulvane::testing
