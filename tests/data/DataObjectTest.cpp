/*
 * Checks single records: how accessors read and write the bag, how records are set up, serialized
 * and copied, what a comparison queues, whom a change reaches and how countdowns run. The
 * comparison tests copy a record as the snapshot, change one or both sides and read the pending
 * actions. The countdown tests need the session time set and the async manager joined to the game
 * loop before they run frames, because completion comes through a delayed call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "framework/core/AsyncManager.h"
#include "framework/data/FriendDataObject.h"

namespace tulvane::testing {
namespace {

class DataObjectTest : public DataTest {
protected:
    // All records made here share owner and collection key, and by default the field key "7",
    // which the comparison tests expect to find in the queued actions.
    static std::shared_ptr<TestRecord> Record(const std::string& json,
                                              const Value& fieldKey = Value("7")) {
        auto record = std::make_shared<TestRecord>();
        record->setupFromData(Value("u1"), "client", fieldKey, CompatibilityUtil::JSONDecode(json));
        return record;
    }
    // A template, so that the caller gets back the type it passed in. The cast is unchecked: each
    // class used here must override newInstance to make its own kind.
    template <class T>
    static std::shared_ptr<T> CopyOf(const T& record) {
        auto copy = std::static_pointer_cast<T>(record.newInstance());
        copy->cloneFrom(record);
        return copy;
    }
    // Gives the data bag of each queued action in queue order. Nothing pending, even a null list,
    // gives an empty result.
    static std::vector<Value> Pending() {
        std::vector<Value> out;
        if (const auto& pending = queue().pendingActions())
            for (const auto& [id, action] : *pending) out.push_back(action->data());
        return out;
    }
};

// ---- Value accessors ----

struct AccessorCase {
    std::string name;
    std::string before;
    // Returns a Value whatever the accessor's own type, so that numbers, flags, text and bags can
    // all be compared as JSON.
    std::function<Value(TestRecord&)> read;
    std::string result;
    // The whole bag after the read. It differs from the bag before only where the accessor stored
    // something.
    std::string after;
};

class AccessorTest : public DataObjectTest, public ::testing::WithParamInterface<AccessorCase> {};

// The get-or-create reads write into the bag, so a read can make a record differ from
// its copy: the exact rule of when they write matters.
TEST_P(AccessorTest, ReadsAndWhatTheyStore) {
    const auto record = Record(GetParam().before);
    // The read has to run before the bag is compared, since it may write to it.
    EXPECT_EQ(Json(GetParam().read(*record)), GetParam().result);
    EXPECT_EQ(Json(record->data()), GetParam().after);
}

// An absent key stores the default. A key that is present with null is left alone: the integer
// read gives 0 and the string read gives null, not the default. A usable value is converted for
// the caller only, so 2.7 reads as 2 while the bag keeps 2.7. Text that is no number, such as
// "abc", is overwritten with the default 5.
INSTANTIATE_TEST_SUITE_P(
    Accessors, AccessorTest,
    ::testing::Values(AccessorCase{"IntAbsentStores", "{}",
                                   [](TestRecord& r) { return Value(r.getOrCreate("level", 1)); },
                                   "1", "{\"level\":1}"},
                      AccessorCase{"IntTruncatesAndKeeps", "{\"level\":2.7}",
                                   [](TestRecord& r) { return Value(r.getOrCreate("level", 1)); },
                                   "2", "{\"level\":2.7}"},
                      AccessorCase{"IntNullReadsZero", "{\"level\":null}",
                                   [](TestRecord& r) { return Value(r.getOrCreate("level", 1)); },
                                   "0", "{\"level\":null}"},
                      AccessorCase{"IntFlagReadsOne", "{\"level\":true}",
                                   [](TestRecord& r) { return Value(r.getOrCreate("level", 5)); },
                                   "1", "{\"level\":true}"},
                      AccessorCase{"IntNonNumberReplaced", "{\"level\":\"abc\"}",
                                   [](TestRecord& r) { return Value(r.getOrCreate("level", 5)); },
                                   "5", "{\"level\":5}"},
                      AccessorCase{
                          "NumberText", "{\"xp\":\"2.5\"}",
                          [](TestRecord& r) { return Value(r.getOrCreateNumber("xp", 9)); }, "2.5",
                          "{\"xp\":\"2.5\"}"},
                      AccessorCase{"BooleanAbsentStores", "{}",
                                   [](TestRecord& r) { return Value(r.getOrCreateBoolean("on")); },
                                   "false", "{\"on\":false}"},
                      AccessorCase{"StringAbsentStores", "{}",
                                   [](TestRecord& r) { return r.getOrCreateString("name"); },
                                   "\"\"", "{\"name\":\"\"}"},
                      AccessorCase{"StringNullStays", "{\"name\":null}",
                                   [](TestRecord& r) { return r.getOrCreateString("name", "x"); },
                                   "null", "{\"name\":null}"},
                      AccessorCase{"ObjectAbsentStoresEmptyBag", "{}",
                                   [](TestRecord& r) { return r.getOrCreateObject("bag"); }, "{}",
                                   "{\"bag\":{}}"},
                      AccessorCase{"CreateIfNullKeepsANull", "{\"a\":null}",
                                   [](TestRecord& r) {
                                       // A null that is present counts as a value here, so "a"
                                       // keeps its null and only the absent "b" is stored.
                                       r.createIfNull("a", 1);
                                       r.createIfNull("b", 2);
                                       return r.getValue("b");
                                   },
                                   "2", "{\"a\":null,\"b\":2}"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DataObjectTest, SetupKeepsTheBagItIsGiven) {
    const Value bag = Value::BagOf({{"a", 1}});
    TestRecord record;
    EXPECT_TRUE(record.setupFromData(Value("u1"), "client", Value("3"), bag));
    // The record holds the very bag it was given and not a copy, so a later write through either
    // one is seen by the other.
    EXPECT_TRUE(record.data().same(bag));
    EXPECT_EQ(record.key(), "client");
    EXPECT_EQ(record.fieldKey(), Value("3"));
    EXPECT_EQ(record.uid(), Value("u1"));
}

// A friend entry that the server sent without a name, or with an empty one, still
// shows someone.
TEST_F(DataObjectTest, AFriendWithoutANameIsSomeone) {
    struct Case {
        Value name;
        std::string shown;
    };
    for (const Case& c : {Case{Value(), "Someone"}, Case{Value(""), "Someone"},
                          Case{Value("Amelia Hart"), "Amelia Hart"}}) {
        FriendDataObject entry;
        Value bag = Value::BagOf({{"id", "f1"}});
        // An absent Value leaves the key out of the bag, which tests a missing name apart from an
        // empty one.
        if (!c.name.isNone()) bag.set("name", c.name);
        ASSERT_TRUE(entry.setupFromData(Value(""), "", Value("f1"), bag));
        EXPECT_EQ(entry.name(), c.shown);
    }
}

TEST_F(DataObjectTest, SerializedFormRestoresTheRecord) {
    const auto record = Record("{\"a\":1}");
    // The flag travels in the serialized form as "update", with the same sense as the setter: true
    // there means that the record is marked no-update.
    record->setNoUpdate(true);
    TestRecord restored;
    // The target was never set up, so its owner, keys, data and flag can only have come from the
    // serialized form.
    restored.setSerializedObject(record->serializedObject());
    EXPECT_EQ(
        Json(restored.serializedObject()),
        "{\"id\":\"u1\",\"key\":\"client\",\"data\":{\"a\":1},\"fieldKey\":\"7\",\"update\":true}");
    EXPECT_TRUE(restored.noUpdate());
}

// ---- Copies and comparison ----

TEST_F(DataObjectTest, ACopyIsDeepAndHasNoOwner) {
    const auto record = Record("{\"list\":[1,{\"b\":2}]}");
    record->setNoUpdate(true);
    const auto copy = CopyOf(*record);
    // The change is made two levels down, in a bag inside a list, where a copy of the top level
    // alone would still share data.
    record->data()["list"].at(1).set("b", 3);
    EXPECT_EQ(Json(copy->data()), "{\"list\":[1,{\"b\":2}]}");
    EXPECT_TRUE(copy->uid().isNull());
    EXPECT_EQ(copy->key(), "client");
    EXPECT_EQ(copy->fieldKey(), Value("7"));
    EXPECT_TRUE(copy->noUpdate());

    DataHash hash;
    // A wrong source type is reported through the error manager, and the call returns normally.
    copy->cloneFrom(hash);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find("DataObject cloned from wrong type of DataContainer"),
              std::string::npos);
}

struct DiffCase {
    std::string name;
    std::string before;
    // Gets both sides, because some cases depend on a change to the copy.
    std::function<void(TestRecord& live, TestRecord& copy)> change;
    // The value each queued action carries, as JSON; empty for none queued.
    std::vector<std::string> queued;
};

class RecordDiffTest : public DataObjectTest, public ::testing::WithParamInterface<DiffCase> {};

// There are no partial updates: when only b goes from 2 to 3, the action still carries
// {"a":1,"b":3}. An equal pair queues nothing.
TEST_P(RecordDiffTest, QueuesTheWholeBagWhenItDiffers) {
    const auto live = Record(GetParam().before);
    const auto copy = CopyOf(*live);
    GetParam().change(*live, *copy);
    live->queueDifferenceActions(*copy);
    std::vector<std::string> values;
    for (const Value& action : Pending()) {
        EXPECT_EQ(action["type"], Value("UpdateHashField"));
        EXPECT_EQ(action["key"], Value("client"));
        EXPECT_EQ(action["fieldKey"], Value("7"));
        values.push_back(Json(action["value"]));
    }
    EXPECT_EQ(values, GetParam().queued);
}

// Equality is strict. A new key with null differs from an absent key, and the text "1" differs
// from the number 1. A no-update mark on the copy alone queues the bag even though the data is
// equal.
INSTANTIATE_TEST_SUITE_P(
    Diffs, RecordDiffTest,
    ::testing::Values(
        DiffCase{"Equal", "{\"a\":1,\"b\":{\"c\":[1,2]}}", [](TestRecord&, TestRecord&) {}, {}},
        DiffCase{"OneValue",
                 "{\"a\":1,\"b\":2}",
                 [](TestRecord& live, TestRecord&) { live.setValue("b", 3); },
                 {"{\"a\":1,\"b\":3}"}},
        DiffCase{"Nested",
                 "{\"b\":{\"c\":[1,2]}}",
                 [](TestRecord& live, TestRecord&) { live.data()["b"]["c"].push(3); },
                 {"{\"b\":{\"c\":[1,2,3]}}"}},
        DiffCase{"KeyAdded",
                 "{\"a\":1}",
                 [](TestRecord& live, TestRecord&) { live.setValue("n", Value::Null()); },
                 {"{\"a\":1,\"n\":null}"}},
        DiffCase{"KindChanged",
                 "{\"a\":1}",
                 [](TestRecord& live, TestRecord&) { live.setValue("a", "1"); },
                 {"{\"a\":\"1\"}"}},
        DiffCase{"NaNNeverEqual",
                 "{}",
                 [](TestRecord& live, TestRecord& copy) {
                     // NaN is not equal to itself, so a record holding one differs from its copy
                     // even when both were given the same value. JSON writes it as null.
                     live.setValue("x", std::nan(""));
                     copy.setValue("x", std::nan(""));
                 },
                 {"{\"x\":null}"}},
        DiffCase{"CopyMarkedNoUpdate",
                 "{\"a\":1}",
                 [](TestRecord&, TestRecord& copy) { copy.setNoUpdate(true); },
                 {"{\"a\":1}"}},
        DiffCase{"LiveMarkedNoUpdate",
                 "{\"a\":1}",
                 [](TestRecord& live, TestRecord&) {
                     // The mark on the live record wins over a real change, so a going from 1 to 2
                     // queues nothing.
                     live.setValue("a", 2);
                     live.setNoUpdate(true);
                 },
                 {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DataObjectTest, AGuardedRecordSendsItsChangesGuardedAndItsDeletionPlain) {
    TestUserRecord user;
    // With a null field key the record is a field of its own, so its actions are UpdateField
    // without a fieldKey, where a collection's record sends UpdateHashField.
    user.setupFromData(Value("u1"), "user", Value::Null(), Value::BagOf({{"cash", 5}}));
    user.queueAddActions();
    user.queueDeleteActions();
    const auto sent = Pending();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["type"], Value("UpdateField"));
    EXPECT_FALSE(sent[0].has("fieldKey"));
    // Because the class is hashable, the data goes out as JSON text under hashedValue. The
    // deletion below carries a plain null value and no hash.
    EXPECT_EQ(sent[0]["hashedValue"], Value("{\"cash\":5}"));
    EXPECT_EQ(sent[1]["type"], Value("UpdateField"));
    EXPECT_TRUE(sent[1]["value"].isNull());
    EXPECT_FALSE(sent[1].has("hash"));
}

// The mismatch gives one error and no action, so a wrong comparison cannot send the record.
TEST_F(DataObjectTest, CompareWithAnotherKindIsAnError) {
    const auto record = Record("{}");
    DataHash hash;
    record->queueDifferenceActions(hash);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(handled.size(), 1u);
}

// ---- Watchers ----

TEST_F(DataObjectTest, WatchersHearTheChangeTypesTheyListenTo) {
    const auto record = Record("{}");
    std::vector<std::string> heard;
    // A watcher may take the container that changed, as this one does to check that it is the
    // right record, or take no argument, like the next.
    const Callback any([&](DataContainer* c) { heard.push_back(c == record.get() ? "any" : "?"); });
    const Callback ui([&] { heard.push_back("ui"); });
    // A change without watchers is not kept for later: it adds nothing to the calls expected
    // below.
    record->onChange();  // nobody listens yet
    record->registerWatcher(any);
    record->registerWatcher(ui, DataContainer::CHANGE_TYPE_UI);
    record->registerWatcher(ui, DataContainer::CHANGE_TYPE_UI);  // duplicates allowed
    // The first change reaches all three registrations, the render change only the general
    // watcher, and the UI change all three again: 3 + 1 + 3 = 7 calls, in order of registration.
    record->onChange(DataContainer::CHANGE_TYPE_ANY);
    record->onChange(DataContainer::CHANGE_TYPE_RENDER);
    record->onChange(DataContainer::CHANGE_TYPE_UI);
    EXPECT_EQ(heard, (std::vector<std::string>{"any", "ui", "ui", "any", "any", "ui", "ui"}));

    heard.clear();
    // Removal needs both the callback and the type it was registered with, so this call changes
    // nothing.
    record->unregisterWatcher(ui, DataContainer::CHANGE_TYPE_RENDER);  // not that pair
    // One call drops both duplicate registrations, which is why only the general watcher hears the
    // next change.
    record->unregisterWatcher(ui, DataContainer::CHANGE_TYPE_UI);
    record->onChange(DataContainer::CHANGE_TYPE_UI);
    EXPECT_EQ(heard, (std::vector<std::string>{"any"}));

    // Type 0 is 28 bits, not 32: a flag word of bit 30 alone reaches no type-0 watcher.
    heard.clear();
    // The low 28 bits are 0 to 27, so bit 30 lies outside them.
    BitField high;
    high.setBit(30, true);
    record->onChangeByBits(high);
    EXPECT_TRUE(heard.empty());
}

TEST_F(DataObjectTest, AWatcherRemovedDuringAChangeIsNotCalledAfterIt) {
    const auto record = Record("{}");
    int second = 0;
    const Callback later([&] { ++second; });
    // Registered first, so it runs first and removes the other watcher while the same change is
    // still being delivered. In the opposite order the count would be 1.
    record->registerWatcher(Callback([&] { record->unregisterWatcher(later); }));
    record->registerWatcher(later);
    record->onChange();
    EXPECT_EQ(second, 0);
}

TEST_F(DataObjectTest, AWatcherDestroyedWhileRegisteredIsSkippedAndDropped) {
    // Deriving from LifeToken lets a member callback find out that its object is gone.
    struct Screen : LifeToken {
        void refresh() { ++refreshes; }
        int refreshes = 0;
    };
    const auto record = Record("{}");
    auto gone = std::make_unique<Screen>();
    Screen shown;
    // The returned callback is kept because the test needs it to name this registration later.
    const Callback dead = record->registerWatcher(Callback::Member(gone.get(), &Screen::refresh));
    record->registerWatcher(Callback::Member(&shown, &Screen::refresh));
    // Destroys the screen without unregistering it. The next change must pass over it and still
    // reach the one registered after it.
    gone.reset();
    record->onChange();
    EXPECT_EQ(shown.refreshes, 1);
    // False means there was nothing left to remove: the change above had already dropped the dead
    // entry.
    EXPECT_FALSE(record->unregisterWatcher(dead)) << "still registered";
}

// ---- Countdowns ----

class CountdownTest : public DataObjectTest {
protected:
    // The base setup must come first, since it creates the session whose clock is set here.
    // Starting at 1000 gives the stored times in the tests a fixed point. Without the async
    // manager in the game loop, the delayed completions would not run with the frames.
    void SetUp() override {
        DataObjectTest::SetUp();
        SessionData::Get().setCurrentTimeStamp(1000);
        AsyncManager::Get().addToGameLoop();
    }
    // Time passes on the session clock, with frames so that delayed calls run.
    void seconds(int count) { frames(count * 10, 100); }
};

TEST_F(CountdownTest, ProgressPauseSpeedAndCompletion) {
    const auto record = Record("{}");
    record->setCountdown("bake", 10);
    EXPECT_DOUBLE_EQ(record->getCountdownRemainingRaw("bake"), 10);
    // Forty frames of 100 ms make 4 seconds, which leaves 10 - 4 = 6 and a progress of 4/10.
    seconds(4);
    EXPECT_NEAR(record->getCountdownRemainingTime("bake"), 6, 1e-9);
    EXPECT_NEAR(record->getCountdownProgress("bake"), 0.4, 1e-9);

    record->pauseCountdown("bake");
    EXPECT_TRUE(record->isCountdownPaused("bake"));
    // Time passes on the clock but not on the paused countdown, which stays at 6.
    seconds(5);
    EXPECT_NEAR(record->getCountdownRemainingRaw("bake"), 6, 1e-9);
    EXPECT_TRUE(record->completed.empty());

    // Setting a speed also resumes the countdown. The raw remainder is still 6, but at speed 2 it
    // takes 6 / 2 = 3 seconds, and that is what the remaining time reports.
    record->setCountdownSpeed("bake", 2);
    EXPECT_NEAR(record->getCountdownRemainingTime("bake"), 3, 1e-9);
    // Two of the 3 seconds pass, so it must not be complete yet. The next two go beyond the end.
    seconds(2);
    EXPECT_TRUE(record->completed.empty());
    seconds(2);
    EXPECT_EQ(record->completed, (std::vector<std::string>{"bake"}));
    // A finished countdown is removed from the list, while the empty list itself stays in the bag.
    EXPECT_FALSE(record->hasCountdown("bake"));
    // Kept in the bag, so it is saved with the record.
    EXPECT_EQ(Json(record->data()), "{\"countdownList\":{}}");
}

// An unknown countdown counts as complete, yet its progress reads 0 and not 1.
TEST_F(CountdownTest, UnknownCountdownsReadAsDone) {
    const auto record = Record("{}");
    EXPECT_TRUE(record->isCountdownComplete("none"));
    EXPECT_FALSE(record->isCountdownPaused("none"));
    EXPECT_EQ(record->getCountdownRemainingTime("none"), 0);
    EXPECT_EQ(record->getCountdownProgress("none"), 0);
    // Even these queries store an empty list in the bag, so asking about a countdown can make a
    // record differ from its copy.
    EXPECT_EQ(Json(record->data()), "{\"countdownList\":{}}");
}

TEST_F(CountdownTest, ReadyFinishesDueCountdownsAndSchedulesRunningOnes) {
    const auto record = Record(
        "{\"countdownList\":{"
        "\"due\":{\"total\":5,\"remaining\":5,\"completed\":0,\"speed\":1,\"lastStored\":900},"
        "\"running\":{\"total\":5,\"remaining\":5,\"completed\":0,\"speed\":1,\"lastStored\":999},"
        "\"paused\":{\"total\":5,\"remaining\":5,\"completed\":0,\"speed\":0,\"lastStored\":999}}"
        "}");
    // The clock stands at 1000. "due" was stored at 900 with 5 seconds left, so it completes
    // during this call. "running" was stored at 999 and has 4 seconds to go, so the 5 seconds
    // below finish it. "paused" has speed 0 and is left in the list.
    record->onReady();
    EXPECT_EQ(record->completed, (std::vector<std::string>{"due"}));
    seconds(5);
    EXPECT_EQ(record->completed, (std::vector<std::string>{"due", "running"}));
    EXPECT_TRUE(record->hasCountdown("paused"));
    EXPECT_TRUE(handled.empty());
}

TEST_F(CountdownTest, ADestroyedRecordsCountdownsNeverComplete) {
    const auto record = Record("{}");
    record->setCountdown("bake", 1);
    // The test still holds the record, so it is destroy itself that has to withdraw the delayed
    // call. The pending count of 0 confirms it.
    record->destroy();
    seconds(2);
    EXPECT_TRUE(record->completed.empty());
    EXPECT_EQ(AsyncManager::Get().pendingCount(DataObject::COUNTDOWNS), 0u);
}

TEST_F(CountdownTest, ARecordDroppedBeforeItsCountdownEndsIsNotReached) {
    auto record = Record("{}");
    record->setCountdown("bake", 1);
    record.reset();
    seconds(2);  // would reach freed memory if the call held the record by address
    // No record is left to question, so reaching this point is the whole check.
    SUCCEED();
}

TEST_F(CountdownTest, ARecordHeldByItsOwnerAloneAndDroppedBeforeItsCountdownEndsIsNotReached) {
    // Owned by a unique_ptr, so no shared count exists through which a delayed call could tell
    // that the record is gone. Withdrawing the call has to work without one.
    auto record = std::make_unique<TestRecord>();
    record->setupFromData(Value("u1"), "client", Value("7"), CompatibilityUtil::JSONDecode("{}"));
    record->setCountdown("bake", 1);
    record.reset();
    seconds(2);
    EXPECT_EQ(AsyncManager::Get().pendingCount(DataObject::COUNTDOWNS), 0u);
}

TEST_F(CountdownTest, SettingACountdownAnewDropsItsEarlierCompletion) {
    const auto record = Record("{}");
    record->setCountdown("bake", 1);
    // The third argument starts the new countdown at speed 0, that is, paused. The completion due
    // after 1 second belongs to the replaced countdown. If it were still scheduled, the 2 seconds
    // below would finish "bake" by mistake.
    record->setCountdown("bake", 5, 0);
    seconds(2);
    EXPECT_TRUE(record->completed.empty());
    EXPECT_TRUE(record->isCountdownPaused("bake"));
}

}  // namespace
}  // namespace tulvane::testing
