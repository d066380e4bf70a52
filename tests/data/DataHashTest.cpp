/*
 * Checks the keyed collection of records: how it is filled from decoded JSON, which id it offers
 * next, how it is copied and which save actions it queues. The comparison tests build a live
 * collection, take a copy as the snapshot, change the live side and then read the action queue's
 * pending list. The misuse tests instead read the errors that the fixture gathers, a list that
 * starts empty for each test, so an exact count can be expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "framework/data/DataManager.h"
#include "framework/data/NetStorageInterface.h"

namespace tulvane::testing {
namespace {

// A collection of test records from a JSON map of field key to bag.
std::shared_ptr<DataHash> Hash(const std::string& json) {
    auto hash = std::make_shared<DataHash>();
    hash->setupFromData(Value("u1"), "client", CompatibilityUtil::JSONDecode(json),
                        DataObject::Factory<TestRecord>());
    return hash;
}

// Stands alone until a test stores it with setField. Tests that do so pass the same field key to
// both calls, so the record's own key agrees with its slot.
std::shared_ptr<TestRecord> Record(const std::string& fieldKey, const std::string& json) {
    auto record = std::make_shared<TestRecord>();
    record->setupFromData(Value("u1"), "client", Value(fieldKey),
                          CompatibilityUtil::JSONDecode(json));
    return record;
}

class DataHashTest : public DataTest {
protected:
    // The cast is unchecked and relies on newInstance of a DataHash making another DataHash. The
    // new object is empty until cloneFrom fills it.
    static std::shared_ptr<DataHash> CopyOf(const DataHash& hash) {
        auto copy = std::static_pointer_cast<DataHash>(hash.newInstance());
        copy->cloneFrom(hash);
        return copy;
    }
    // "fieldKey=value" for each queued action.
    static std::vector<std::string> Queued() {
        std::vector<std::string> out;
        // The pending list can be null, which gives an empty result here. A deletion carries a
        // null value and so reads as "a=null".
        if (const auto& pending = queue().pendingActions())
            for (const auto& [id, action] : *pending)
                out.push_back(action->data()["fieldKey"].asText() + "=" +
                              Json(action->data()["value"]));
        return out;
    }
};

struct NextIdCase {
    std::string name;
    std::string fields;
    std::string next;
};

class NextIdTest : public DataHashTest, public ::testing::WithParamInterface<NextIdCase> {};

// Text keys count as 0, so "1", "2" and "outgoing_u5" give 3, and an empty collection gives 1.
// Keys "9" and "10" give 11; in text order "9" would be the largest and the answer would be "10",
// an id already taken.
TEST_P(NextIdTest, OneAboveTheLargestNumericKey) {
    EXPECT_EQ(Hash(GetParam().fields)->nextObjectId(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NextIdTest,
    ::testing::Values(NextIdCase{"Empty", "{}", "1"},
                      NextIdCase{"TextKeysCountAsZero", "{\"1\":{},\"2\":{},\"outgoing_u5\":{}}",
                                 "3"},
                      NextIdCase{"NumericNotTextOrder", "{\"9\":{},\"10\":{}}", "11"}),
    [](const auto& info) { return info.param.name; });

// Record 2 makes TestRecord::setupFromData return false, and the collection then leaves out its
// key altogether. Asking for it gives null and does not create a record.
TEST_F(DataHashTest, SetupLeavesOutRecordsThatRefuseTheirData) {
    const auto hash = Hash("{\"1\":{\"a\":1},\"2\":{\"refuse\":true},\"3\":{}}");
    EXPECT_EQ(hash->objectList().asBag()->keys(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(hash->getField("1")->fieldKey(), Value("1"));
    EXPECT_EQ(hash->getField("2"), nullptr);

    // Setup without data still succeeds and leaves an empty collection.
    DataHash empty;
    EXPECT_TRUE(
        empty.setupFromData(Value("u1"), "gifts", Value(), DataObject::Factory<TestRecord>()));
    EXPECT_EQ(empty.objectList().size(), 0u);
}

TEST_F(DataHashTest, ACopyHoldsCopiesOfItsRecordsOfTheirOwnClass) {
    const auto hash = Hash("{\"1\":{\"a\":[1]}}");
    const auto copy = CopyOf(*hash);
    // Changes a list inside the original after the copy was made. If the two shared their bags,
    // the copy would read [1,2].
    hash->getField("1")->data()["a"].push(2);
    const auto copied = copy->getField("1");
    ASSERT_TRUE(copied);
    EXPECT_NE(dynamic_cast<TestRecord*>(copied.get()), nullptr);
    EXPECT_EQ(Json(copied->data()), "{\"a\":[1]}");
    EXPECT_TRUE(copy->uid().isNull());
    EXPECT_EQ(copy->key(), "client");
}

// Additions come first; then, in the copy's order, deletions and changes.
TEST_F(DataHashTest, ComparisonQueuesAdditionsThenDeletionsAndChanges) {
    const auto hash = Hash("{\"a\":{\"v\":1},\"b\":{\"v\":2},\"c\":{\"v\":3}}");
    const auto copy = CopyOf(*hash);
    // One field for each outcome: "a" is deleted, "b" changed, "c" left alone and "d" added. "c"
    // must not show up in the queue.
    hash->deleteField("a");
    hash->getField("b")->data().set("v", 20);
    hash->setField("d", Record("d", "{\"v\":4}"));
    hash->queueDifferenceActions(*copy);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"d={\"v\":4}", "a=null", "b={\"v\":20}"}));
}

// Only the net difference counts. "tmp" is in neither side at the end, and the new "a" is another
// object with an equal bag, so records are compared by content and not by identity.
TEST_F(DataHashTest, AddedAndRemovedAgainOrRemovedAndSetAgainQueueNothing) {
    const auto hash = Hash("{\"a\":{\"v\":1}}");
    const auto copy = CopyOf(*hash);
    hash->setField("tmp", Record("tmp", "{}"));
    hash->deleteField("tmp");
    hash->deleteField("a");
    hash->setField("a", Record("a", "{\"v\":1}"));
    hash->queueDifferenceActions(*copy);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(DataHashTest, CleanupDropsEmptyFields) {
    const auto hash = Hash("{\"a\":{}}");
    // The field holds no record at all, unlike "a", whose record merely has an empty bag and must
    // survive the cleanup.
    hash->setField("gone", nullptr);
    hash->cleanup();
    EXPECT_EQ(hash->objectList().asBag()->keys(), (std::vector<std::string>{"a"}));
}

TEST_F(DataHashTest, FieldChangesTellTheWatchers) {
    const auto hash = Hash("{}");
    int changes = 0;
    hash->registerWatcher(Callback([&] { ++changes; }));
    hash->setField("1", Record("1", "{}"));
    hash->deleteField("1");
    // The collection is already empty here, yet deleteAll still counts as the third change.
    hash->deleteAll();
    EXPECT_EQ(changes, 3);
}

struct MisuseCase {
    std::string name;
    // Held as a function because the parameters are built before the fixture has set up the queue
    // and the error callbacks that the act needs.
    std::function<void()> act;
    std::string error;
};

class CollectionMisuseTest : public DataHashTest,
                             public ::testing::WithParamInterface<MisuseCase> {};

// The client never adds or deletes a whole collection, and a container is only ever
// compared with a copy of its own kind.
TEST_P(CollectionMisuseTest, IsAnErrorAndQueuesNothing) {
    GetParam().act();
    EXPECT_TRUE(Queued().empty());
    // Exactly one error is expected. The text is searched and not compared whole, so anything the
    // error manager puts around the message does not matter.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find(GetParam().error), std::string::npos) << handled[0];
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, CollectionMisuseTest,
    ::testing::Values(MisuseCase{"OnlyLive",
                                 [] {
                                     // The live state comes first and the snapshot second, so a
                                     // collection found only in the first looks newly created.
                                     NetStorageInterface().shouldSave(
                                         Value::BagOf({{"client", Hash("{}")}}), Value::NewBag());
                                 },
                                 "we should never be creating a hash object from the client."},
                      MisuseCase{"OnlyInSnapshot",
                                 [] {
                                     // With the arguments the other way round, the collection
                                     // looks deleted.
                                     NetStorageInterface().shouldSave(
                                         Value::NewBag(), Value::BagOf({{"client", Hash("{}")}}));
                                 },
                                 "we should never be deleting a hash object from the client."},
                      MisuseCase{"AgainstARecord",
                                 [] { Hash("{}")->queueDifferenceActions(*Record("1", "{}")); },
                                 "DataHash compared with wrong type of DataContainer"},
                      MisuseCase{"CopiedFromARecord",
                                 [] { DataHash().cloneFrom(*Record("1", "{}")); },
                                 "DataHash cloned from wrong type of DataContainer"},
                      MisuseCase{"BareContainer", [] { DataContainer().queueAddActions(); },
                                 "must be overrridden"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tulvane::testing
