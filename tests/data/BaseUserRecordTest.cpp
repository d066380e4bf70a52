/*
 * Checks the guarded integer on its own and then the user record built on such guards. A guard
 * keeps its own value beside a plain copy in a shared bag, and a mismatch between the two counts
 * as tampering. GuardedRecord supplies the starting values, and the tests take it through
 * creation, spending, tampering, server data, serialising and the quality setting. Failures arrive
 * either in the failures counter, through a callback, or in the fixture's handled list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "framework/data/BaseUserDataObject.h"
#include "framework/data/SecureInt.h"

namespace tulvane::testing {
namespace {

// The older record base with the fields a game would guard.
class GuardedRecord : public BaseUserDataObject {
public:
    std::shared_ptr<DataContainer> newInstance() const override {
        return std::make_shared<GuardedRecord>();
    }
    using BaseUserDataObject::changeRegenProperty;
    using BaseUserDataObject::getRegenProperty;
    using BaseUserDataObject::setLevel;

protected:
    // The keys decide which fields accept guarded writes, and the numbers are a new player's
    // start. freeCash is not listed, yet the base guards it too, as part of the cash total.
    Value secureValues() const override {
        return Value::BagOf({{"cash", 10},
                             {"premium", 0},
                             {"level", 1},
                             {"xp", 0},
                             {"walkIns", 10},
                             {"walkInsTime", 0}});
    }
};

class BaseUserRecordTest : public DataTest {
protected:
    std::shared_ptr<GuardedRecord> fresh() {
        auto record = std::make_shared<GuardedRecord>();
        record->generateNew(me());
        return record;
    }
    // The handled errors' texts hold the message among their own words.
    static bool Holds(const std::string& text, const std::string& message) {
        return text.find(message) != std::string::npos;
    }
    int failures = 0;
    // The callback holds a pointer to the fixture, so a guard that uses it must not outlive the
    // test.
    Callback countFailures() {
        return Callback([this] { ++failures; });
    }
};

TEST_F(BaseUserRecordTest, AGuardedIntKeepsItsValueAndThePlainCopy) {
    // The guard writes into this same bag, so its plain copy can be read, or altered, through map.
    const Value map = Value::NewBag();
    SecureInt guard("gold", map, 5, countFailures());
    EXPECT_EQ(guard.value(), 5);
    EXPECT_EQ(map["gold"], Value(5));
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal. Both ends of the range, zero and a negative must survive the encoding.
    for (const std::int32_t v : {0, -1, 2147483647, -2147483647 - 1, 123456}) {
        guard.setValue(v);
        EXPECT_EQ(guard.value(), v);
        EXPECT_EQ(Lang::ToInt32(Lang::ToNumber(map["gold"])), v);
    }
    EXPECT_TRUE(guard.valid());
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(guard.name(), "gold");
}

TEST_F(BaseUserRecordTest, AGuardedIntStartsFromAWholeStoredNumberOnly) {
    struct Case {
        Value stored;
        std::int32_t expected;
    };
    // Only 42 is taken over. The fraction, the text and the absent entry all fall back to the
    // initial 7, and none of them counts as tampering.
    const std::vector<Case> cases = {
        {Value(42), 42}, {Value(2.5), 7}, {Value("abc"), 7}, {Value(), 7}};
    for (const Case& c : cases) {
        const Value map = Value::NewBag();
        // An empty Value stands for a missing key, so nothing is stored for that case.
        if (!c.stored.isNone()) map.set("gold", c.stored);
        SecureInt guard("gold", map, 7, countFailures());
        EXPECT_EQ(guard.value(), c.expected) << Json(c.stored);
        EXPECT_TRUE(guard.valid());
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(BaseUserRecordTest, AChangeBehindTheGuardsBackIsReportedOnce) {
    const Value map = Value::NewBag();
    SecureInt guard("gold", map, 5, countFailures());
    map.set("gold", 500);
    EXPECT_EQ(guard.value(), 5) << "the guarded value is answered";
    EXPECT_FALSE(guard.valid());
    EXPECT_EQ(guard.value(), 5);
    // Two reads and one validity check met the mismatch, yet the callback ran once.
    EXPECT_EQ(failures, 1);

    // Without a failure callback the report is an error of error severity.
    SecureInt bare("silver", map, 3);
    map.set("silver", 4);
    EXPECT_FALSE(bare.valid());
    EXPECT_FALSE(bare.valid());
    ASSERT_EQ(handled.size(), 1u) << "reported once";
    EXPECT_TRUE(Holds(handled[0], SecureInt::FAILURE_TEXT)) << handled[0];
}

TEST_F(BaseUserRecordTest, TheDumpShowsTheDecodedValuesOnlyInDeveloperMode) {
    const Value map = Value::NewBag();
    SecureInt guard("gold", map, 5, countFailures());
    // The plain copy is made to differ from the guarded 5, so the dump has two distinct numbers to
    // show.
    map.set("gold", 6);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(guard.dump().rfind("Secure: ", 0), 0u);
    EXPECT_NE(guard.dump().find("!= Value: 6"), std::string::npos);
    EXPECT_EQ(guard.dump().find("Cryptopot"), std::string::npos);
    // Switched on last, because the checks above need the dump as it looks without the mode.
    SessionData::Get().setParam("dev_mode", "1");
    EXPECT_EQ(guard.dump(), "Secure: 5\nCryptopot: 5\nValue: 6");
}

TEST_F(BaseUserRecordTest, ANewRecordPutsTheStartingCurrencyInTheEarnedPart) {
    const auto record = fresh();
    EXPECT_EQ(record->data()["freeCash"], Value(10));
    EXPECT_EQ(record->data()["cash"], Value(0));
    // The balance is the sum of both parts, here 10 earned plus 0 in the cash field.
    EXPECT_EQ(record->cash(), 10);
    EXPECT_EQ(record->premium(), 0);
    EXPECT_EQ(record->level(), 1);
    EXPECT_TRUE(record->musicOn());
    EXPECT_TRUE(record->soundOn());
    EXPECT_EQ(record->quality(), "best");
    EXPECT_TRUE(record->validate());
}

TEST_F(BaseUserRecordTest, SpendingTakesTheEarnedPartFirstAndNeverBeyondTheTotal) {
    const auto record = fresh();
    // With false the amount goes to the cash field and not to freeCash, giving 10 + 5 = 15.
    ASSERT_TRUE(record->addCash(5, false, "bought"));
    EXPECT_EQ(record->cash(), 15);
    ASSERT_TRUE(record->spendCash(4, "shop"));
    EXPECT_EQ(record->data()["freeCash"], Value(6));
    EXPECT_EQ(record->data()["cash"], Value(5));
    // The spend of 8 crosses both parts: the 6 left in freeCash go first, then 2 of the 5 in cash,
    // which leaves 3.
    ASSERT_TRUE(record->spendCash(8, "shop"));
    EXPECT_EQ(record->data()["freeCash"], Value(0));
    EXPECT_EQ(record->data()["cash"], Value(3));

    EXPECT_FALSE(record->spendCash(4, "shop"));
    EXPECT_FALSE(record->spendCash(-1, "shop"));
    EXPECT_FALSE(record->addCash(-1, true, "gift"));
    EXPECT_EQ(record->cash(), 3) << "refused changes leave the balance";
    // One report for each refusal; the first belongs to the spend of 4 from a balance of 3.
    EXPECT_EQ(handled.size(), 3u);
    EXPECT_TRUE(Holds(handled.front(), "negative spending on cash")) << handled.front();
    EXPECT_TRUE(record->validate());
}

TEST_F(BaseUserRecordTest, ATamperedFieldFailsValidationWithItsName) {
    const auto record = fresh();
    // Writes straight into the bag, past the guard, as a changed save would.
    record->data().set("freeCash", 99999);
    EXPECT_EQ(record->cash(), 10) << "reads keep the guarded value";
    EXPECT_FALSE(record->validate());
    // The guard's own report comes first and the record's, which names the field, second. The size
    // is asserted before the two are indexed.
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_TRUE(Holds(handled[0], BaseUserDataObject::FAILURE_TEXT)) << handled[0];
    EXPECT_EQ(handled[1].rfind("freeCash validation failed Secure: ", 0), 0u) << handled[1];
    EXPECT_FALSE(logged.empty());
}

TEST_F(BaseUserRecordTest, WritesOfFieldsThatAreNotGuardedAreIgnored) {
    const auto record = fresh();
    int changes = 0;
    record->registerWatcher(Callback([&changes] { ++changes; }));
    record->setLevel(4);
    EXPECT_EQ(record->level(), 4);
    EXPECT_EQ(changes, 1) << "a guarded write tells the watchers";
    // The length of the whole serialised bag also shows a key added under some other name.
    const std::size_t before = Json(record->data()).size();
    // stamina is not among the secure values, so the call must leave no key behind and wake no
    // watcher.
    record->changeRegenProperty("stamina", 1, 10, 60, 1);
    EXPECT_EQ(record->data().has("stamina"), false);
    EXPECT_EQ(Json(record->data()).size(), before);
    EXPECT_EQ(changes, 1);
}

TEST_F(BaseUserRecordTest, ServerDataIsGuardedAsStoredAndTheStoreFindsTheRecord) {
    const Value bag = Value::BagOf({{"cash", 2},
                                    {"freeCash", 30},
                                    {"level", 6},
                                    {"xp", 11},
                                    {"walkIns", 3},
                                    {"walkInsTime", 0},
                                    {"musicOn", false}});
    auto record = std::make_shared<GuardedRecord>();
    ASSERT_TRUE(record->setupFromData(me(), "user", Value::Null(), bag));
    // Stored parts are taken as they are, 2 + 30 = 32; the cash amount is not moved into freeCash
    // as it is for a new record.
    EXPECT_EQ(record->cash(), 32);
    EXPECT_EQ(record->level(), 6);
    EXPECT_EQ(record->xp(), 11);
    EXPECT_FALSE(record->musicOn());
    // The server bag has no such key, so the setup must have added it.
    EXPECT_TRUE(record->data().has("dateLastVisited"));
    EXPECT_TRUE(record->validate());

    // The store's data is nested by user id first and by object name second.
    store().setData(Value::BagOf({{"u1", Value::BagOf({{"user", Value(record)}})}}));
    EXPECT_EQ(BaseUserDataObject::Me(), record);
    // This lookup is for another kind of record and must not hand out one of the older base.
    EXPECT_EQ(store().getSecureUserDataObject(me()), nullptr);
}

TEST_F(BaseUserRecordTest, TheSerialisedFormRestoresTheGuardedValues) {
    const auto record = fresh();
    ASSERT_TRUE(record->addCash(5, false, "bought"));
    record->setPromoBit(3, true);
    const Value form = record->serializedObject();
    EXPECT_EQ(form["secure"]["cash"], Value(5));
    EXPECT_EQ(form["secure"]["freeCash"], Value(10));

    // The copy never goes through generateNew, so its balance of 5 + 10 can only come from the
    // serialised form.
    auto copy = std::make_shared<GuardedRecord>();
    copy->setSerializedObject(form);
    EXPECT_EQ(copy->cash(), 15);
    EXPECT_TRUE(copy->getPromoBit(3));
    EXPECT_TRUE(copy->validate());
}

TEST_F(BaseUserRecordTest, AStoredQualityTakesEffectAndEveryNewOneIsStored) {
    std::vector<std::string> applied;
    Callback watcher;
    // Quality is static and shared by all records: the first function applies a setting, the
    // second receives the callback that stores later changes. Both lambdas refer to locals of this
    // test, so it is emptied at the end.
    BaseUserDataObject::Quality = {[&applied](const std::string& q) { applied.push_back(q); },
                                   [&watcher](const Callback& store) { watcher = store; }};
    auto record = std::make_shared<GuardedRecord>();
    ASSERT_TRUE(
        record->setupFromData(me(), "user", Value::Null(), Value::BagOf({{"quality", "low"}})));
    EXPECT_EQ(applied, std::vector<std::string>{"low"});
    ASSERT_TRUE(watcher);
    watcher.invoke(Value("medium"));
    EXPECT_EQ(record->quality(), "medium");
    record.reset();
    // The record's last reference held here is gone, but the watcher can still be called. No
    // expectation follows; the call just has to return.
    watcher.invoke(Value("high"));
    BaseUserDataObject::Quality = {};
}

}  // namespace
}  // namespace tulvane::testing
