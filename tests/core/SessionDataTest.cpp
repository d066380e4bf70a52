/*
 * Checks the session data: how server parameters are merged, how the clock runs from a server
 * stamp, what the block sent to the server holds, and how asset paths, names and flags are read. A
 * test usually passes a bag of members to init() and then reads the result through the accessors,
 * while the fake platform supplies time and random draws. Many tests walk a table of cases and
 * call fresh() before each row, because the session, the error state and the collected errors
 * would otherwise carry over. In those tables an unset Value means that the key is left out, which
 * is not the same as a null.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "data/GameSessionData.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Registers GameSessionData as the session, so that session() and game() reach one object through
// the base and the game type.
class SessionDataTest : public tulvane::testing::CoreTestOf<GameSessionData> {
protected:
    SessionData& session() { return SessionData::Get(); }
    GameSessionData& game() { return GameSessionData::Get(); }
    // A session object with a valid code plus the given members.
    void init(std::initializer_list<std::pair<std::string, Value>> members) {
        Value params = Value::BagOf(members);
        // Without a code init() logs an error, which would upset tests that expect none. A code
        // given by the test is kept.
        if (!params.has("sessionCode")) params.set("sessionCode", "empty");
        session().init(params);
    }
    // Back to an empty session, error state clear.
    void fresh() {
        // The error flag and the collected texts live outside the session and are cleared
        // separately. The fake platform's run time goes on.
        session().reset();
        ErrorManager::Get().setErrorOccured(false);
        errors.clear();
    }
    // The order of the keys is kept, so callers can check the sequence as well as the names.
    static std::vector<std::string> Keys(const Value& bag) { return bag.asBag()->keys(); }
};

TEST_F(SessionDataTest, BaseAndGameAccessorsReachTheGameInstance) {
    EXPECT_EQ(&SessionData::Get(), static_cast<SessionData*>(&GameSessionData::Get()));
}

TEST_F(SessionDataTest, InitMergesOverTheHeldParameters) {
    init({{"platform", "mb"}, {"asset_path", "http://a/"}});
    // The new platform replaces the held one, new_user is added, and asset_path, which this bag
    // lacks, keeps its earlier value.
    Value server = Value::BagOf({{"platform", "fb"}, {"new_user", "1"}});
    session().init(server);
    EXPECT_EQ(session().platform(), "fb");
    EXPECT_EQ(session().text("asset_path"), "http://a/");
    EXPECT_TRUE(session().isNewUser());

    // The session keeps its own map, not the caller's.
    server.set("platform", "kg");
    EXPECT_EQ(session().platform(), "fb");

    // The local boot passes a plain text: nothing to merge.
    session().init("abcdefghij");
    EXPECT_EQ(session().platform(), "fb");
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SessionDataTest, InitFollowsDeveloperMode) {
    struct Case {
        Value devMode;
        bool on;
    };
    // The number 1 turns developer mode on just as the text "1" does; the unset row omits
    // dev_mode.
    const Case cases[] = {{"1", true}, {"0", false}, {Value(), false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Lang::ToText(c.devMode));
        fresh();
        Value params = Value::BagOf({{"sessionCode", "empty"}});
        if (!c.devMode.isUnset()) params.set("dev_mode", c.devMode);
        session().init(params);
        // ErrorManager and Debug each report the mode, and the two must agree.
        EXPECT_EQ(ErrorManager::Get().devMode(), c.on);
        EXPECT_EQ(Debug::DevMode(), c.on);
    }
}

TEST_F(SessionDataTest, MissingOrZeroSessionCodeFails) {
    struct Case {
        const char* name;
        Value code;  // unset: the key is absent
        bool fails;
    };
    // Zero, false, null and blank text all count as no code. Text that is neither blank nor "0"
    // passes, even the word "empty".
    const Case cases[] = {
        {"\"0\"", "0", true},
        {"\"\"", "", true},
        {"\" \"", " ", true},
        {"0", 0, true},
        {"false", false, true},
        {"null", Value::Null(), true},
        {"absent", Value(), true},
        {"\"empty\"", "empty", false},
        {"\"abc123\"", "abc123", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Built by hand because the init() helper would fill in a code for the absent row.
        Value params = Value::NewBag();
        if (!c.code.isUnset()) params.set("sessionCode", c.code);
        session().init(params);
        EXPECT_EQ(ErrorManager::Get().errorOccured(), c.fails);
        if (c.fails) {
            // Stops the test here if there is no entry, since the next line reads errors[0].
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], HasSubstr("Empty Session Code in launchParams"));
        } else {
            EXPECT_THAT(errors, IsEmpty());
        }
    }
}

TEST_F(SessionDataTest, TestUserIdBecomesARandomOneOfTen) {
    struct Case {
        Value userId;
        double draw;
        double expected;
    };
    // The expected id is 1 plus the whole part of ten times the draw: 0.55 gives 5 + 1 = 6, and
    // 0.999999 gives 9 + 1 = 10, so 11 is never reached.
    const Case cases[] = {
        {-1, 0.0, 1}, {"-1", 0.0, 1}, {-1, 0.55, 6}, {"-1", 0.999999, 10}, {-1, 0.95, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Lang::ToText(c.userId) + " draw " + std::to_string(c.draw));
        fresh();
        platform.random.queue(c.draw);
        init({{"userId", c.userId}});
        // The queued draw must have been used up, otherwise the id did not come from it.
        EXPECT_EQ(platform.random.pending(), 0u);
        // The id ends up as a number even when the test user came as the text "-1".
        ASSERT_TRUE(session().myUserId().isNumber());
        EXPECT_EQ(session().myUserId().asNumber(), c.expected);
    }
}

TEST_F(SessionDataTest, OtherUserIdsStayAsTheyCame) {
    init({{"userId", "12345"}});
    EXPECT_TRUE(session().myUserId().same(Value("12345")));
    fresh();
    init({});
    // An absent user id reads as null through this accessor, whereas param() gives an unset Value
    // for an absent key.
    EXPECT_TRUE(session().myUserId().isNull());
}

TEST_F(SessionDataTest, AdminModeKeepsUserIdAndPlatform) {
    struct Case {
        const char* adminMode;
        const char* userId;
        const char* platform;
    };
    // With admin mode "1" the two setters below change nothing; with "0" both take effect.
    const Case cases[] = {{"1", "7", "mb"}, {"0", "9", "fb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adminMode);
        fresh();
        // Admin mode has to be in place before the setters are called, while the id and platform
        // given in the same object are still accepted.
        init({{"adminMode", c.adminMode}, {"userId", "7"}, {"platform", "mb"}});
        session().setMyUserId("9");
        session().setPlatform("fb");
        EXPECT_TRUE(session().myUserId().same(Value(c.userId)));
        EXPECT_EQ(session().platform(), c.platform);
    }
}

TEST_F(SessionDataTest, ServerTimeStampSetsTheClockAndTheFirstStamp) {
    struct Case {
        const char* name;
        Value timestamp, timeStamp;  // unset: absent
        std::int64_t expected;
    };
    // Either spelling of the key works, as number or text. The last stamp is larger than a signed
    // 32-bit integer can hold.
    const Case cases[] = {
        {"timestamp", 1700000000, Value(), 1700000000},
        {"timeStamp", Value(), "1700000100", 1700000100},
        {"both: timestamp wins", 1700000200, 1700000300, 1700000200},
        {"past 2038", "4102444800", Value(), 4102444800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        Value params = Value::BagOf({{"sessionCode", "empty"}});
        if (!c.timestamp.isUnset()) params.set("timestamp", c.timestamp);
        if (!c.timeStamp.isUnset()) params.set("timeStamp", c.timeStamp);
        session().init(params);
        EXPECT_EQ(session().startingTimeStamp(), c.expected);
        EXPECT_EQ(session().currentTimeStamp(), c.expected);
    }
}

// What the clock cannot hold: not a number, not finite, or past its range.
std::vector<Value> StampsTheClockCannotHold() {
    const double inf = std::numeric_limits<double>::infinity();
    const double past = static_cast<double>(SessionData::MAX_TIME_STAMP) + 2;
    // 9.3e18 is finite but above the largest signed 64-bit integer, about 9.22e18, and "1e400" is
    // a number in form that exceeds a double. Blank text, null and true are refused too, rather
    // than read as 0 or 1.
    return {std::nan(""), inf,           -inf,        1e300,          -1e300,         9.3e18,
            -9.3e18,      past,          -past,       Value("soon"),  Value("1e400"), Value(""),
            Value("  "),  Value::Null(), Value(true), Value::NewBag()};
}

// Each road by which a server stamp reaches the clock refuses such a stamp, never casts
// it: the clock, the first stamp and the stored stamp stay as they were, and a warning
// says so.
TEST_F(SessionDataTest, AStampTheClockCannotHoldIsRefused) {
    // One way of handing a stamp to the session, so that each bad stamp can be tried on each way.
    struct Road {
        const char* name;
        std::function<void(SessionData&, const Value&)> give;
    };
    const Road roads[] = {
        {"session object timestamp",
         [](SessionData& s, const Value& stamp) {
             s.init(Value::BagOf({{"sessionCode", "empty"}, {"timestamp", stamp}}));
         }},
        {"session object timeStamp",
         [](SessionData& s, const Value& stamp) {
             s.init(Value::BagOf({{"sessionCode", "empty"}, {"timeStamp", stamp}}));
         }},
        {"server reply", [](SessionData& s, const Value& stamp) { s.setServerTimeStamp(stamp); }},
    };
    for (const Road& road : roads) {
        for (const Value& stamp : StampsTheClockCannotHold()) {
            SCOPED_TRACE(std::string(road.name) + ": " + Lang::ToText(stamp));
            fresh();
            init({{"timestamp", 1700000000}});
            // Three seconds pass so that a clock that was set anew by mistake would show: it has
            // to read 1700000003, not the first stamp.
            platform.advance(3000);
            // Only the warning about the refused stamp may be in the list, and exactly once.
            errors.clear();
            road.give(session(), stamp);
            EXPECT_EQ(session().currentTimeStamp(), 1700000003);
            EXPECT_EQ(session().startingTimeStamp(), 1700000000);
            // The refused value must not be merged over the stored one either.
            EXPECT_EQ(session().param("timestamp"), Value(1700000000));
            EXPECT_THAT(errors, ElementsAre(HasSubstr("Server time stamp refused")));
        }
    }
}

TEST_F(SessionDataTest, ARefusedFirstStampLeavesTheClockCountingRunTime) {
    platform.advance(4000);
    init({{"timestamp", 1e300}});
    EXPECT_EQ(session().startingTimeStamp(), 0);
    // The bad stamp is not kept among the parameters, so the key reads as if it had never been
    // sent.
    EXPECT_TRUE(session().param("timestamp").isUnset());
    // With no stamp the clock counts from 0, and the 4000 ms of run time make 4.
    EXPECT_EQ(session().currentTimeStamp(), 4);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("Server time stamp refused")));
}

TEST_F(SessionDataTest, StampsAtTheEdgesOfTheClocksRangeAreTaken) {
    struct Case {
        Value stamp;
        std::int64_t expected;
    };
    const double max = static_cast<double>(SessionData::MAX_TIME_STAMP);
    // Both ends of the range are included. A fraction is dropped, blanks around a number in text
    // are ignored, and 0 is a valid stamp, unlike the empty text that the clock refuses.
    const Case cases[] = {
        {max, SessionData::MAX_TIME_STAMP},
        {-max, -SessionData::MAX_TIME_STAMP},
        {1700000000.9, 1700000000},
        {" 1700000000 ", 1700000000},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Lang::ToText(c.stamp));
        // The return value tells whether the stamp was taken. No time passes between the two
        // lines, so the clock reads exactly the stamp.
        EXPECT_TRUE(session().setServerTimeStamp(c.stamp));
        EXPECT_EQ(session().currentTimeStamp(), c.expected);
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SessionDataTest, FirstStampMovesOnlyAfterAReset) {
    init({{"timestamp", 1000}});
    // The second stamp moves the clock to 2000 but leaves the first stamp at 1000.
    init({{"timestamp", 2000}});
    EXPECT_EQ(session().startingTimeStamp(), 1000);
    EXPECT_EQ(session().currentTimeStamp(), 2000);
    // A later object without a stamp leaves the clock alone.
    platform.advance(1000);
    init({{"new_user", "0"}});
    EXPECT_EQ(session().currentTimeStamp(), 2001);

    // Only the reset frees the first stamp, so the next object with a stamp sets it again.
    session().reset();
    EXPECT_EQ(session().startingTimeStamp(), 0);
    init({{"timestamp", 3000}});
    EXPECT_EQ(session().startingTimeStamp(), 3000);
}

TEST_F(SessionDataTest, ClockCountsWholeSecondsSinceItWasSet) {
    // Run time from before the clock is set must not count towards it.
    platform.advance(12345);
    session().setCurrentTimeStamp(100);
    platform.advance(2999);
    // 2999 ms after the set are two whole seconds, 100 + 2; the one further millisecond below
    // completes the third.
    EXPECT_EQ(session().currentTimeStamp(), 102);
    platform.advance(1);
    EXPECT_EQ(session().currentTimeStamp(), 103);
    EXPECT_DOUBLE_EQ(session().milliTimeStamp(), 103000);
    // Setting the clock directly does not touch the first stamp, which comes from a session
    // object.
    EXPECT_EQ(session().startingTimeStamp(), 0);
}

TEST_F(SessionDataTest, ClockHoldsStampsPast2038) {
    const std::int64_t stamp = 4102444800;  // 2100-01-01T00:00:00Z
    session().setCurrentTimeStamp(stamp);
    platform.advance(1500);
    EXPECT_EQ(session().currentTimeStamp(), stamp + 1);
    // Milliseconds keep the half second that the stamp in whole seconds and the date drop:
    // 4102444800 s + 1500 ms = 4102444801500 ms.
    EXPECT_DOUBLE_EQ(session().milliTimeStamp(), 4102444801500.0);
    EXPECT_EQ(session().getCurrentDate(),
              std::chrono::sys_days(std::chrono::year(2100) / 1 / 1) + std::chrono::seconds(1));
}

TEST_F(SessionDataTest, ClockWithoutAStampCountsRunTime) {
    platform.advance(2500);
    EXPECT_EQ(session().currentTimeStamp(), 2);
    session().setCurrentTimeStamp(100);
    platform.advance(5000);
    session().reset();
    // The reset drops the stamp of 100 but not the moment at which the clock was set, so it reads
    // the 5 seconds since then and not the 7 of the whole run.
    EXPECT_EQ(session().currentTimeStamp(), 5);
}

TEST_F(SessionDataTest, DailyActivityStartsAtEightUtc) {
    struct Case {
        std::int64_t t, expected;
    };
    const std::int64_t day = 86400, eight = 28800;
    const std::int64_t newYear = 1767225600;  // 2026-01-01T00:00:00Z
    // A time before eight belongs to the day that began the morning before. Midnight of the new
    // year gives 1767225600 - 86400 + 28800 = 1767168000, while eight o'clock sharp already starts
    // the new day.
    const Case cases[] = {
        {eight, eight},
        {eight + day - 1, eight},
        {eight + day, eight + day},
        {newYear, newYear - day + eight},
        {newYear + eight, newYear + eight},
        {newYear + eight + 3600, newYear + eight},
        {4102444800, 4102444800 - day + eight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        session().setCurrentTimeStamp(c.t);
        // The last server stamp counts, not the running clock.
        platform.advance(2 * day * 1000);
        EXPECT_EQ(session().dailyActivityTimestamp(), c.expected);
    }
    EXPECT_EQ(SessionData::dailyActivityResetPeriod(), 86400);
}

TEST_F(SessionDataTest, SessionBlockHasTheServersMemberOrder) {
    Config::Platform = Config::PLATFORM_ANDROID;
    Config::DeviceName = "Pixel";
    Config::DeviceModel = "Pixel 7";
    init({{"userId", 42},
          {"platform", "mb"},
          {"adminMode", "0"},
          {"forceVersion", "1"},
          {"fbSignedRequest", "signed"},
          {"fbAccessToken", "token"},
          {"sessionHMAC", "hmac"},
          {"swrveSessionCode", "swrve"},
          {"gafSessionCode", "gaf"},
          {"forceMobileVersion", "1"},
          {"appVersion", "2.0"},
          {"timestamp", 5000}});
    // The second object moves the clock to 6000 while the first stamp stays 5000. The block
    // carries both: timeStamp 5000, and currentTimeStamp 6000 + 2 s = 6002.
    init({{"timestamp", 6000}});
    platform.advance(2000);

    const Value block = session().getCommObject();
    // The order is fixed by the block and not by the order in which the members arrived;
    // sessionCode, for one, was added last by the helper.
    EXPECT_THAT(Keys(block),
                ElementsAre("userId", "platform", "adminMode", "forceVersion", "sessionCode",
                            "fbSignedRequest", "fbAccessToken", "timeStamp", "sessionHMAC",
                            "currentTimeStamp", "swrveSessionCode", "gafSessionCode",
                            "forceMobileVersion", "device"));
    // Members go out as they came: the id stays a number and the admin mode stays text.
    EXPECT_TRUE(block["userId"].same(Value(42)));
    EXPECT_TRUE(block["adminMode"].same(Value("0")));
    EXPECT_TRUE(block["sessionCode"].same(Value("empty")));
    EXPECT_EQ(block["timeStamp"].asNumber(), 5000);
    EXPECT_EQ(block["currentTimeStamp"].asNumber(), 6002);
    EXPECT_TRUE(block["forceMobileVersion"].same(Value("1")));
    const Value& device = block["device"];
    EXPECT_THAT(Keys(device), ElementsAre("platform", "name", "model", "appVersion"));
    EXPECT_EQ(device["platform"].asText(), "Android");
    EXPECT_EQ(device["name"].asText(), "Pixel");
    EXPECT_EQ(device["model"].asText(), "Pixel 7");
    EXPECT_EQ(device["appVersion"].asText(), "2.0");

    // A new block each time, not a view of the session.
    block.set("userId", 1);
    EXPECT_TRUE(session().getCommObject()["userId"].same(Value(42)));
}

TEST_F(SessionDataTest, SessionBlockLeavesOutOnlyAnAbsentForceMobileVersion) {
    init({});
    const Value block = session().getCommObject();
    EXPECT_FALSE(block.has("forceMobileVersion"));
    // The full block has 14 members; without forceMobileVersion 13 are left.
    EXPECT_EQ(block.size(), 13u);
    for (const char* key : {"userId", "platform", "adminMode", "forceVersion", "fbSignedRequest",
                            "fbAccessToken", "sessionHMAC", "swrveSessionCode", "gafSessionCode"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(block.has(key));
        // The other members stay in the block as null when the session lacks them, so the server
        // finds the keys either way.
        EXPECT_TRUE(block[key].isNull());
    }
    // With no server stamp the first stamp is sent as the number 0, not as null.
    EXPECT_EQ(block["timeStamp"].asNumber(), 0);
    EXPECT_TRUE(block["device"]["appVersion"].isNull());
}

TEST_F(SessionDataTest, FlagsAreOnWhenLooselyEqualToOne) {
    struct Case {
        const char* name;
        Value value;  // unset: absent
        bool on;
    };
    // The number 1 and true count as on, but text has to be exactly "1": blanks around it or the
    // word "true" leave the flag off.
    const Case cases[] = {
        {"\"1\"", "1", true},      {"1", 1, true},
        {"true", true, true},      {"\"0\"", "0", false},
        {"\" 1 \"", " 1 ", false}, {"\"true\"", "true", false},
        {"false", false, false},   {"absent", Value(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.value.isUnset()) {
            init({});
        } else {
            init({{"test_mode", c.value}});
        }
        EXPECT_EQ(session().testMode(), c.on);
    }
}

TEST_F(SessionDataTest, ForcedLazyAssetPathIsOnForAnyText) {
    struct Case {
        const char* name;
        Value value;  // unset: absent
        bool on;
    };
    // Unlike the other flags, this one does not look at what the text says: "0" and "no" turn it
    // on, and only empty text leaves it off. Numbers and booleans go by their own value.
    const Case cases[] = {
        {"\"0\"", "0", true},
        {"\"1\"", "1", true},
        {"\"no\"", "no", true},
        {"\"\"", "", false},
        {"absent", Value(), false},
        {"true", true, true},
        {"false", false, false},
        {"0", 0, false},
        {"1", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.value.isUnset()) {
            init({});
        } else {
            init({{"force_lazy_asset_path", c.value}});
        }
        EXPECT_EQ(session().forcedLazyAssetPath(), c.on);
    }
}

TEST_F(SessionDataTest, AddAssetPathChoosesTheContentPath) {
    struct Case {
        const char* name;
        bool mobile, local;
        const char* lazy;  // nullptr: absent
        bool forceLazy;
        const char* expected;
    };
    // The local path wins over the lazy one but needs both the mobile and the local flag. The lazy
    // path needs the forceLazy argument and a path that is not empty; otherwise the ordinary asset
    // path is used.
    const Case cases[] = {
        {"content path", false, false, "http://lazy/", false, "http://assets/x.png"},
        {"lazy path", false, false, "http://lazy/", true, "http://lazy/x.png"},
        {"no lazy path", false, false, nullptr, true, "http://assets/x.png"},
        {"empty lazy path", false, false, "", true, "http://assets/x.png"},
        {"local device", true, true, nullptr, false, "local/x.png"},
        {"local device, lazy", true, true, nullptr, true, "local/x.png"},
        {"local but not mobile", false, true, nullptr, false, "http://assets/x.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Config holds global values, so each row sets both flags and takes nothing over from the
        // row before.
        Config::IsMobile = c.mobile;
        Config::IsLocal = c.local;
        init({{"asset_path", "http://assets/"}, {"local_asset_path", "local/"}});
        // Set afterwards and only if the row has one, so that a nullptr row leaves the key absent.
        if (c.lazy) session().setParam("lazy_asset_path", c.lazy);
        EXPECT_EQ(session().addAssetPath("x.png", c.forceLazy), c.expected);
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(SessionDataTest, AddAssetPathReplacesTheFirstPlatformTokenOnly) {
    struct Case {
        const char* name;
        bool device, simulator;
        const std::string& platform;
        bool simulatorAssets;
        const char* token;
    };
    // On a device the platform alone decides, so the simulator setting has no effect in the ios
    // row. It matters only on the simulator, where it chooses between "d3dsim" and "d3d"; the
    // desktop row ignores it as well.
    const Case cases[] = {
        {"android device", true, false, Config::PLATFORM_ANDROID, false, "and"},
        {"ios device", true, false, Config::PLATFORM_IPHONE, true, "ios"},
        {"other device", true, false, Config::PLATFORM_DESKTOP, true, "d3d"},
        {"simulator assets", false, true, Config::PLATFORM_IPHONE, true, "d3dsim"},
        {"simulator", false, true, Config::PLATFORM_IPHONE, false, "d3d"},
        {"desktop", false, false, Config::PLATFORM_DESKTOP, true, "d3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        Config::IsDevice = c.device;
        Config::IsSimulator = c.simulator;
        Config::Platform = c.platform;
        init({{"asset_path", "http://a/"}, {"useSimulatorAssets", c.simulatorAssets ? "1" : "0"}});
        // The last argument turns the replacement on. The second %platform% in the name must
        // survive.
        EXPECT_EQ(session().addAssetPath("%platform%/x/%platform%.xml", false, true),
                  std::string("http://a/") + c.token + "/x/%platform%.xml");
    }
    // Without that argument the token stays in the path. The asset path is still the one set by
    // the last row.
    EXPECT_EQ(session().addAssetPath("%platform%.xml"), "http://a/%platform%.xml");
}

TEST_F(SessionDataTest, NullUrlIsReported) {
    init({{"asset_path", "http://a/"}});
    // Only the report matters here, so the returned path is ignored.
    session().addAssetPath(Value::Null());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("null url passed to addAssetPath"));
}

TEST_F(SessionDataTest, StripAssetPathFromUrlRemovesBothPrefixesInTurn) {
    struct Case {
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"http://a/x.png", "x.png"},
        {"http://l/s.mp3", "s.mp3"},
        {"http://a/http://l/y.xml", "y.xml"},
        {"http://l/http://a/y.xml", "http://a/y.xml"},
        {"http://other/x.png", "http://other/x.png"},
        {"x.png", "x.png"},
    };
    init({{"asset_path", "http://a/"}, {"lazy_asset_path", "http://l/"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(session().stripAssetPathFromUrl(c.url), c.expected);
    }
}

TEST_F(SessionDataTest, FirstNameFallsBackToTheFriendListThenPlayer) {
    init({{"userId", "7"}});
    EXPECT_EQ(session().firstName(), "Player");
    // A static hook, so it is not tied to this session object; the test sets it back to nullptr at
    // its end. It answers with empty text for an id that it does not know.
    SessionData::FriendNameLookup = [](const Value& id) {
        return Lang::ToText(id) == "7" ? std::string("Friendly") : std::string();
    };
    EXPECT_EQ(session().firstName(), "Friendly");
    // An empty first_name counts as missing, so the friend list still supplies the first name,
    // while the full name comes from this object.
    game().setLazyInfo(Value::BagOf({{"first_name", ""}, {"name", "Ann Lee"}}));
    EXPECT_TRUE(session().hasLazyInfo());
    EXPECT_EQ(session().firstName(), "Friendly");
    EXPECT_EQ(session().fullName(), "Ann Lee");
    game().setLazyInfo(Value::BagOf({{"first_name", "Ann"}}));
    EXPECT_EQ(session().firstName(), "Ann");
    // A name part that the lazy info lacks reads as empty text; only the first name has fallbacks.
    EXPECT_EQ(session().lastName(), "");
    SessionData::FriendNameLookup = nullptr;
}

TEST_F(SessionDataTest, StorePageFollowsThePlatform) {
    init({{"iOSAppPage", "ios-store"}, {"androidAppPage", "android-store"}});
    Config::Platform = Config::PLATFORM_IPHONE;
    EXPECT_EQ(session().appDownloadPage(), "ios-store");
    EXPECT_EQ(session().appReviewsPage(), "ios-store");
    Config::Platform = Config::PLATFORM_ANDROID;
    EXPECT_EQ(session().appDownloadPage(), "android-store");
    // The desktop has no page of its own and gets the Android one; only the iPhone platform
    // selects the iOS page.
    Config::Platform = Config::PLATFORM_DESKTOP;
    EXPECT_EQ(session().appReviewsPage(), "android-store");
}

TEST_F(SessionDataTest, UseLiveDataIsOnUnlessSetToSomethingElseThanOne) {
    struct Case {
        const char* name;
        Value value;  // unset: absent
        bool on;
    };
    // Absent means on here, the reverse of the other flags. The comparison is also looser: " 1 "
    // counts as 1, which it does not for test_mode.
    const Case cases[] = {
        {"absent", Value(), true}, {"\"0\"", "0", false},   {"\" 1 \"", " 1 ", true},
        {"\"1\"", "1", true},      {"1", 1, true},          {"true", true, true},
        {"\"yes\"", "yes", false}, {"false", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.value.isUnset()) {
            init({});
        } else {
            init({{"useLiveData", c.value}});
        }
        EXPECT_EQ(game().useLiveData(), c.on);
    }
}

TEST_F(SessionDataTest, EchoImageOnlyInABrowserWithAServer) {
    struct Case {
        const std::string& platform;
        bool local, echo;
    };
    // Both conditions are needed: the browser platform, and not running locally.
    const Case cases[] = {
        {Config::PLATFORM_BROWSER, false, true},
        {Config::PLATFORM_BROWSER, true, false},
        {Config::PLATFORM_ANDROID, false, false},
        {Config::PLATFORM_DESKTOP, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        Config::Platform = c.platform;
        Config::IsLocal = c.local;
        EXPECT_EQ(game().shouldUseEchoImage(), c.echo);
    }
}

TEST_F(SessionDataTest, ResetEmptiesTheParameters) {
    init({{"platform", "fb"}, {"timestamp", 100}});
    session().reset();
    // After the reset the key is gone altogether and does not read as null.
    EXPECT_TRUE(session().param("platform").isUnset());
    EXPECT_EQ(session().startingTimeStamp(), 0);
    // The block can still be built from an empty session; the code given to init() is gone and
    // goes out as null.
    EXPECT_TRUE(session().getCommObject()["sessionCode"].isNull());
}

}  // namespace
