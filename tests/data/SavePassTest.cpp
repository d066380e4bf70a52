#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "framework/core/debug/Debug.h"

namespace tulvane::testing {
namespace {

using namespace std::chrono_literals;

class SavePassTest : public DataTest {
public:
    // A new player whose first pass has been answered.
    void savedNewPlayer() {
        connect();
        newPlayer();
        frames(1);
        settle();
    }
    // Frames of `ms` until the next save pass (each pass validates the player's
    // record); how many it took, or -1.
    int framesToNextPass(std::int64_t ms = 100, int limit = 2000) {
        const int before = TestRecord::validations;
        for (int i = 1; i <= limit; ++i) {
            frames(1, ms);
            if (TestRecord::validations != before) return i;
        }
        return -1;
    }
    // Runs the next pass now and waits for its batch's answer.
    void passNow() {
        store().triggerSaveNow();
        frames(1);
        settle();
    }
    // "type key/fieldKey" of each action of a batch.
    static std::vector<std::string> Writes(const Value& batch) {
        std::vector<std::string> out;
        for (const Value& action : ActionsOf(batch)) {
            std::string text = action["type"].asText() + " " + action["key"].asText();
            if (action.has("fieldKey")) text += "/" + action["fieldKey"].asText();
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(SavePassTest, ANewPlayersFirstPassSendsOnlyTheGuardedPlayerRecord) {
    savedNewPlayer();
    const auto sent = batches();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(Writes(sent[0]), (std::vector<std::string>{"UpdateField user"}));
    const Value action = ActionsOf(sent[0])[0];
    EXPECT_FALSE(action.has("value"));
    EXPECT_EQ(action["hashedValue"], Value(Json(user()->data())));
    EXPECT_EQ(action["hash"], Value(platform::Md5::Hex(action["hashCode"].asText() +
                                                       action["hashedValue"].asText())));

    // Acknowledged: the next passes find nothing to send.
    frames(200);
    EXPECT_EQ(batches().size(), 1u);
}

TEST_F(SavePassTest, AChangedRecordIsSentWholeAndADeletedOneAsNull) {
    connect();
    newPlayer();
    addRecord("client", "1", Value::BagOf({{"type", "bride"}, {"hearts", 1}}));
    const auto second = addRecord("client", "2", Value::BagOf({{"type", "groom"}, {"hearts", 2}}));
    frames(1);
    settle();
    EXPECT_EQ(Writes(batches()[0]),
              (std::vector<std::string>{"UpdateField user", "UpdateHashField client/1",
                                        "UpdateHashField client/2"}));

    second->data().set("hearts", 5);
    passNow();
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(Writes(batches()[1]), (std::vector<std::string>{"UpdateHashField client/2"}));
    EXPECT_EQ(Json(ActionsOf(batches()[1])[0]["value"]), "{\"type\":\"groom\",\"hearts\":5}");

    store().deleteObject(second);
    EXPECT_EQ(TestRecord::destroyed, 1);
    passNow();
    ASSERT_EQ(batches().size(), 3u);
    EXPECT_EQ(Writes(batches()[2]), (std::vector<std::string>{"UpdateHashField client/2"}));
    EXPECT_TRUE(ActionsOf(batches()[2])[0]["value"].isNull());

    // A top-level record leaves a null entry, then goes as a plain null update.
    store().deleteObject(user());
    EXPECT_TRUE(store().data()["u1"]["user"].isNull());
    passNow();
    const Value removal = ActionsOf(batches()[3])[0];
    EXPECT_EQ(Writes(batches()[3]), (std::vector<std::string>{"UpdateField user"}));
    EXPECT_TRUE(removal["value"].isNull());
    EXPECT_FALSE(removal.has("hash"));
    EXPECT_FALSE(store().data()["u1"].has("user"));
}

struct TimerCase {
    std::string name;
    std::function<void(SavePassTest&)> before;
    std::int64_t frameMs;
    int frames;
};

class SaveTimerTest : public SavePassTest, public ::testing::WithParamInterface<TimerCase> {};

// Counted in the frame loop's clamped tick time: at least 10 and at most 100 ms a frame.
TEST_P(SaveTimerTest, TheNextPassComesAfter) {
    savedNewPlayer();
    GetParam().before(*this);
    EXPECT_EQ(framesToNextPass(GetParam().frameMs), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Timing, SaveTimerTest,
    ::testing::Values(TimerCase{"ASend", [](SavePassTest&) {}, 100, 81},
                      TimerCase{"ASendInLongFrames", [](SavePassTest&) {}, 1000, 81},
                      TimerCase{"ASendInShortFrames", [](SavePassTest&) {}, 5, 801},
                      TimerCase{"APassThatFoundNothing",
                                [](SavePassTest& t) { ASSERT_EQ(t.framesToNextPass(), 81); }, 100,
                                11},
                      TimerCase{"TriggerSaveNow",
                                [](SavePassTest&) { DataTest::store().triggerSaveNow(); }, 100, 1},
                      TimerCase{"TriggerWhilePausedThenResume",
                                [](SavePassTest& t) {
                                    DataTest::store().stopAutoSave();
                                    DataTest::store().triggerSaveNow();
                                    EXPECT_EQ(t.framesToNextPass(100, 50), -1);
                                    DataTest::store().resumeAutoSave();
                                },
                                100, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(SavePassTest, TheFirstPassAfterStartRunsOnTheNextFrame) {
    newPlayer();
    EXPECT_EQ(framesToNextPass(), 1);
}

// Nothing answers: the batch stays in flight and every later pass finds the queue busy.
class StallTest : public SavePassTest {
protected:
    void SetUp() override {
        SavePassTest::SetUp();
        // No connection: the gateway drops every call, so no answer ever comes.
        newPlayer();
        ASSERT_EQ(framesToNextPass(), 1);
        ASSERT_TRUE(queue().isBusy());
    }
};

TEST_F(StallTest, TheFourthBusyPassAfterThreeCooldownsRaisesTheTimeout) {
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_EQ(framesToNextPass(), 81) << pass;
        EXPECT_TRUE(handled.empty()) << pass;
        EXPECT_TRUE(logged.empty()) << pass;
    }
    ASSERT_EQ(framesToNextPass(), 81);
    // Every busy pass found the unacknowledged record again and queued it once more.
    EXPECT_EQ(handled, (std::vector<std::string>{
                           "Save timeout exceeded, current actions: UpdateField pending actions: "
                           "UpdateField,UpdateField,UpdateField,UpdateField"}));
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    // Saving pauses.
    EXPECT_EQ(framesToNextPass(100, 200), -1);
}

TEST_F(StallTest, BeforeThreeCooldownsTheFourthBusyPassOnlyWarns) {
    for (int pass = 1; pass <= 4; ++pass) {
        store().triggerSaveNow();
        ASSERT_EQ(framesToNextPass(), 1);
    }
    EXPECT_TRUE(handled.empty());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Save timeout would've exeeded if not for checking the timer"),
              std::string::npos);
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
    EXPECT_EQ(framesToNextPass(), 81);
}

// The connection drops while a batch of changes is on its way: the server never
// answers it. Nothing is lost: once the connection is back, the next pass sends the
// same records again, whole; the game action of the failed batch is not sent again.
TEST_F(SavePassTest, ADroppedConnectionLosesNoChange) {
    savedNewPlayer();
    const auto client = addRecord("client", "1", Value::BagOf({{"hearts", 1}}));
    passNow();
    ASSERT_EQ(batches().size(), 2u);

    client->data().set("hearts", 4);
    user()->data().set("cash", 30);
    bool categoriesAnswered = false;
    queue().getCategoryTree(Callback([&] { categoriesAnswered = true; }));
    script([](const Value& batch) { return AcknowledgeAll(batch).after(10s); });
    store().triggerSaveNow();
    frames(1);
    ASSERT_TRUE(networkUntil([&] { return gateway.callCount() == 3; }));
    gateway.stop();  // the answer ends without a body
    ASSERT_TRUE(networkUntil([] { return !queue().isBusy(); }));
    EXPECT_FALSE(categoriesAnswered);

    tulvane::loopback::LoopbackGateway restored;
    restored.setHandler([](const tulvane::loopback::LoopbackGateway::Call& call) {
        return AcknowledgeAll(ValueAmf::FromAmf(call.arguments[1]));
    });
    SessionData::Get().setParam("comm_path", restored.url());
    connect();
    ASSERT_EQ(framesToNextPass(), 81);
    ASSERT_TRUE(networkUntil([&] { return restored.callCount() == 1 && !queue().isBusy(); }));

    const Value resent = ValueAmf::FromAmf(restored.calls()[0].arguments[1]);
    // In the order of the player's map: the collections were made before the record.
    EXPECT_EQ(Writes(resent),
              (std::vector<std::string>{"UpdateHashField client/1", "UpdateField user"}));
    const auto actions = ActionsOf(resent);
    EXPECT_EQ(Json(actions[0]["value"]), "{\"hearts\":4}");
    EXPECT_EQ(actions[1]["hashedValue"], Value(Json(user()->data())));
    EXPECT_NE(actions[1]["hashedValue"].asText().find("\"cash\":30"), std::string::npos);
    EXPECT_FALSE(categoriesAnswered);

    // Acknowledged now: nothing more to send.
    frames(200);
    EXPECT_EQ(restored.callCount(), 1u);
    EXPECT_TRUE(handled.empty());
    restored.stop();
}

// A batch-wide error stops saving (the error state); should saving go on, the records
// of that batch are still unsaved and go again.
TEST_F(SavePassTest, ARefusedBatchFallsBackToTheAcknowledgedRecords) {
    savedNewPlayer();
    const auto client = addRecord("client", "1", Value::BagOf({{"hearts", 1}}));
    script([](const Value&) {
        return Answer(Value::BagOf(
            {{"error", Value::BagOf({{"errorCode", 210}, {"errorText", "store down"}})}}));
    });
    passNow();
    EXPECT_EQ(handled, (std::vector<std::string>{"Server Return Error: 210 - store down"}));
    EXPECT_EQ(framesToNextPass(100, 200), -1);

    script(&AcknowledgeAll);
    ErrorManager::Get().setErrorOccured(false);
    store().resumeAutoSave();
    passNow();
    ASSERT_EQ(batches().size(), 3u);
    EXPECT_EQ(Writes(batches()[2]), (std::vector<std::string>{"UpdateHashField client/1"}));
}

// A reply that leaves a write without an answer fails its batch: the server may or may
// not hold that write, so nothing of the batch counts as saved.
TEST_F(SavePassTest, AWriteWithoutAnAnswerKeepsAllItsBatchsWritesUnsaved) {
    savedNewPlayer();
    addRecord("client", "1", Value::BagOf({{"v", 1}}));
    addRecord("client", "2", Value::BagOf({{"v", 2}}));
    script([](const Value& batch) {
        const Value list = Entries(batch);
        for (const auto& [id, action] : *batch.asBag())
            if (action["fieldKey"] == Value("2")) list.asBag()->remove(id);
        return Answer(Value::BagOf({{"actionReturnList", list}}));
    });
    passNow();
    ASSERT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_EQ(framesToNextPass(100, 200), -1);

    ErrorManager::Get().setErrorOccured(false);
    script(&AcknowledgeAll);
    store().resumeAutoSave();
    passNow();
    ASSERT_EQ(batches().size(), 3u);
    EXPECT_EQ(Writes(batches()[2]),
              (std::vector<std::string>{"UpdateHashField client/1", "UpdateHashField client/2"}));
    passNow();
    EXPECT_EQ(batches().size(), 3u);
}

// An error answer of one write: nothing of that batch counts as saved.
TEST_F(SavePassTest, AnErrorInTheBatchKeepsAllItsWritesUnsaved) {
    savedNewPlayer();
    addRecord("client", "1", Value::BagOf({{"v", 1}}));
    addRecord("client", "2", Value::BagOf({{"v", 2}}));
    script([](const Value& batch) {
        const Value list = Entries(batch);
        for (const auto& [id, action] : *batch.asBag())
            if (action["fieldKey"] == Value("2"))
                list.set(id, Value::BagOf({{"error", Value::BagOf({{"errorCode", 212}})}}));
        return Answer(Value::BagOf({{"actionReturnList", list}}));
    });
    passNow();
    ASSERT_TRUE(ErrorManager::Get().errorOccured());
    ErrorManager::Get().setErrorOccured(false);
    script(&AcknowledgeAll);
    store().resumeAutoSave();
    passNow();
    ASSERT_EQ(batches().size(), 3u);
    EXPECT_EQ(Writes(batches()[2]),
              (std::vector<std::string>{"UpdateHashField client/1", "UpdateHashField client/2"}));
}

// Pass after pass, exactly the records that differ from what the server acknowledged
// are sent, in the collection's order, each whole as it is now, and every batch is signed
// over its block's JSON text: also for changes deep inside a record, changes made and
// taken back, and members set again in another order.
TEST_F(SavePassTest, EachPassSendsExactlyTheRecordsThatDifferFromTheAcknowledgedOnes) {
    connect();
    newPlayer();
    const std::string story = "A long walk-in story that no short text holds";
    const auto first =
        addRecord("client", "1",
                  CompatibilityUtil::JSONDecode(R"({"type":"bride","tags":["a","b"],)"
                                                R"("meta":{"hearts":1,"note":null},"story":")" +
                                                story + "\"}"));
    const auto second = addRecord(
        "client", "2", CompatibilityUtil::JSONDecode(R"({"type":"groom","n":2.5,"flag":true})"));
    const auto third = addRecord(
        "client", "3", CompatibilityUtil::JSONDecode(R"({"type":"x","list":[[1,2],[3]]})"));
    frames(1);
    settle();
    ASSERT_EQ(batches().size(), 1u);

    struct Step {
        std::string name;
        std::function<void()> change;
        std::vector<std::string> writes;  // none: no batch at all
        std::vector<std::string> values;
    };
    const std::vector<Step> steps = {
        {"NothingChanged", [] {}, {}, {}},
        {"NestedNumber",
         [&] { first->data()["meta"].set("hearts", 2); },
         {"UpdateHashField client/1"},
         {R"({"type":"bride","tags":["a","b"],"meta":{"hearts":2,"note":null},"story":")" + story +
          "\"}"}},
        {"SetAgainInAnotherOrder",
         [&] {
             second->data().asBag()->remove("n");
             second->data().set("n", 2.5);
         },
         {},
         {}},
        {"ChangedAndTakenBack",
         [&] {
             third->data().set("type", "y");
             third->data().set("type", "x");
         },
         {},
         {}},
        {"NestedList",
         [&] { third->data()["list"].at(0).push(9); },
         {"UpdateHashField client/3"},
         {R"({"type":"x","list":[[1,2,9],[3]]})"}},
        {"TwoRecordsAndALongText",
         [&] {
             second->data().set("flag", false);
             first->data().set("story", story + "!");
         },
         {"UpdateHashField client/1", "UpdateHashField client/2"},
         {R"({"type":"bride","tags":["a","b"],"meta":{"hearts":2,"note":null},"story":")" + story +
              "!\"}",
          R"({"type":"groom","flag":false,"n":2.5})"}},
        {"AMemberRemoved",
         [&] { first->data().asBag()->remove("tags"); },
         {"UpdateHashField client/1"},
         {R"({"type":"bride","meta":{"hearts":2,"note":null},"story":")" + story + "!\"}"}},
        {"AcknowledgedStateHolds", [] {}, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = batches().size();
        step.change();
        passNow();
        const auto sent = batches();
        if (step.writes.empty()) {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(Writes(sent.back()), step.writes);
        const auto actions = ActionsOf(sent.back());
        for (std::size_t i = 0; i < actions.size() && i < step.values.size(); ++i)
            EXPECT_EQ(Json(actions[i]["value"]), step.values[i]);
    }
    for (const auto& call : gateway.calls()) {
        if (call.method != "Comm.processActions") continue;
        ASSERT_TRUE(call.arguments[2].string());
        EXPECT_EQ(*call.arguments[2].string(),
                  platform::Md5::Hex(kSigningKey + Json(ValueAmf::FromAmf(call.arguments[0]))));
    }
}

// A guarded record keeps what JSON cannot hold: once its write is acknowledged, the
// record counts as saved.
TEST_F(SavePassTest, AGuardedRecordHoldingAnInfinityIsSentOnce) {
    savedNewPlayer();
    user()->data().set("best", std::numeric_limits<double>::infinity());
    passNow();
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(ActionsOf(batches()[1])[0]["hashedValue"],
              Value("{\"level\":1,\"cash\":0,\"best\":null}"));
    frames(200);
    settle();
    EXPECT_EQ(batches().size(), 2u);
}

// The answer to a batch held on the gateway's thread until the test lets it go.
class HeldAnswer {
public:
    ~HeldAnswer() { release(); }
    DataTest::Script script() {
        return [gate = gate_](const Value& batch) {
            gate.wait();
            return DataTest::AcknowledgeAll(batch);
        };
    }
    void release() {
        if (released_) return;
        released_ = true;
        promise_.set_value();
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> gate_ = promise_.get_future().share();
    bool released_ = false;
};

struct QueuedWriteCase {
    std::string name;
    bool loadFails;
    // On the player's record after the busy pass, before the load starts the queue.
    std::function<void(DataObject&)> beforeLoad;
    // On the player's record once every answer is in, before the next pass.
    std::function<void(DataObject&)> afterAnswers;
    std::vector<std::string> resent;
};

class QueuedWriteTest : public SavePassTest, public ::testing::WithParamInterface<QueuedWriteCase> {
public:
    // Another player's records for the load, and the writes acknowledged; or the first
    // write refused.
    static Reply LoadAnswer(const Value& batch, bool fails) {
        const Value list = Entries(batch);
        bool refused = false;
        for (const auto& [id, action] : *batch.asBag()) {
            const std::string type = action["type"].asText();
            if (type == "GetField") {
                list.set(id,
                         GuardedEntry(action["hashCode"].asText(), Value::BagOf({{"level", 3}})));
            } else if (fails && !refused && type.rfind("Update", 0) == 0) {
                refused = true;
                list.set(id, Value::BagOf({{"error", Value::BagOf({{"errorCode", 212}})}}));
            }
        }
        return Answer(Value::BagOf({{"actionReturnList", list}}));
    }
};

// A pass that finds the queue busy leaves its writes queued; the load of another
// player starts them with its reads. What becomes of them counts as for a save.
TEST_P(QueuedWriteTest, TheLoadsBatchTracksTheQueuedWrites) {
    const QueuedWriteCase& c = GetParam();
    savedNewPlayer();
    const auto client = addRecord("client", "1", Value::BagOf({{"v", 1}}));
    passNow();
    ASSERT_EQ(batches().size(), 2u);

    HeldAnswer held;
    script(held.script());
    client->data().set("v", 2);
    store().triggerSaveNow();
    frames(1);
    ASSERT_TRUE(networkUntil([&] { return gateway.callCount() == 3; }));
    user()->data().set("cash", 5);
    store().triggerSaveNow();
    frames(1);
    ASSERT_TRUE(queue().isBusy());
    std::vector<std::string> queued;
    for (const auto& [id, action] : *queue().pendingActions()) queued.push_back(action->type());
    ASSERT_EQ(queued, (std::vector<std::string>{"UpdateHashField", "UpdateField"}));

    c.beforeLoad(*user());
    bool loaded = false;
    store().load(Value("u2"), Callback([&loaded] { loaded = true; }));
    const bool fails = c.loadFails;
    script([fails](const Value& batch) { return LoadAnswer(batch, fails); });
    held.release();
    ASSERT_TRUE(networkUntil([&] { return gateway.callCount() == 4 && !queue().isBusy(); }));
    // The load's reads (the interactions' too) and the queued writes.
    ASSERT_EQ(Writes(batches()[3]).size(), 7u);
    EXPECT_EQ(loaded, !fails);
    EXPECT_EQ(ErrorManager::Get().errorOccured(), fails);

    ErrorManager::Get().setErrorOccured(false);
    store().resumeAutoSave();
    c.afterAnswers(*user());
    script(&AcknowledgeAll);
    passNow();
    const auto sent = batches();
    if (c.resent.empty()) {
        EXPECT_EQ(sent.size(), 4u);
        return;
    }
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(Writes(sent[4]), c.resent);
}

INSTANTIATE_TEST_SUITE_P(
    Fates, QueuedWriteTest,
    ::testing::Values(
        QueuedWriteCase{
            "AcknowledgedIsNotSentAgain", false, [](DataObject&) {}, [](DataObject&) {}, {}},
        // The server may hold either state: sent again, even when changed back.
        QueuedWriteCase{"FailedIsSentAgain",
                        true,
                        [](DataObject&) {},
                        [](DataObject& user) { user.data().set("cash", 0); },
                        {"UpdateHashField client/1", "UpdateField user"}},
        // The write carried cash 5; cash 9 has still to be sent.
        QueuedWriteCase{"ChangedAfterItWasQueuedIsSentAgain",
                        false,
                        [](DataObject& user) { user.data().set("cash", 9); },
                        [](DataObject&) {},
                        {"UpdateField user"}}),
    [](const auto& info) { return info.param.name; });

struct PauseCase {
    std::string name;
    std::function<void(SavePassTest&)> cause;
    bool sendsAfterResume;
};

class SavePauseTest : public SavePassTest, public ::testing::WithParamInterface<PauseCase> {};

// Nothing leaves; what only paused saving keeps the change, which the first pass after
// the resume sends.
TEST_P(SavePauseTest, NothingLeaves) {
    savedNewPlayer();
    user()->data().set("cash", 9);
    GetParam().cause(*this);
    store().triggerSaveNow();
    frames(100);
    EXPECT_EQ(batches().size(), 1u);
    if (!GetParam().sendsAfterResume) return;
    TestRecord::failValidation = false;
    ErrorManager::Get().setErrorOccured(false);
    store().resumeAutoSave();
    frames(1);
    settle();
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(Writes(batches()[1]), (std::vector<std::string>{"UpdateField user"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, SavePauseTest,
    ::testing::Values(
        PauseCase{"RecordFailsValidation", [](SavePassTest&) { TestRecord::failValidation = true; },
                  true},
        PauseCase{"HandledError", [](SavePassTest&) { Debug::Error("something broke"); }, false},
        PauseCase{"NetworkDown",
                  [](SavePassTest&) {
                      DataTest::store().addNetworkCheck(Callback([] { return false; }));
                  },
                  false},
        PauseCase{"AdminMode", [](SavePassTest&) { SessionData::Get().setParam("adminMode", "1"); },
                  false}),
    [](const auto& info) { return info.param.name; });

TEST_F(SavePassTest, ANetworkCheckThatFailsCallsTheNetworkDownCallbacksAndKeepsTheQueue) {
    savedNewPlayer();
    bool up = false;
    int downCalls = 0;
    store().addNetworkCheck(Callback([&up] { return up; }));
    store().addNetworkDownCallback(Callback([&downCalls] { ++downCalls; }));
    queue().getCategoryTree();
    store().triggerSaveNow();
    frames(1);
    EXPECT_EQ(downCalls, 1);
    EXPECT_TRUE(queue().hasPendingActions());
    up = true;
    store().resumeAutoSave();
    frames(1);
    settle();
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(TypesOf(batches()[1]), (std::vector<std::string>{"GetCategoryTree"}));
}

TEST_F(SavePassTest, WithoutASnapshotAPassOnlyWarns) {
    store().startAutoSave();
    store().save();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Snapshot should be created before first save is called"),
              std::string::npos);
    EXPECT_FALSE(queue().isBusy());
}

TEST_F(SavePassTest, AnExceptionInAPassIsReportedAndPausesSaving) {
    connect();
    newPlayer();
    // A record whose bag holds itself cannot be written as JSON.
    user()->data().set("self", user()->data());
    frames(1);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].rfind("DataManager.save error:", 0), 0u) << handled[0];
    EXPECT_EQ(framesToNextPass(100, 200), -1);
    user()->data().asBag()->remove("self");
}

}  // namespace
}  // namespace tulvane::testing
