/*
 * Exercises the game's player and gift records on a new player whose clock the tests move by hand.
 * Money, experience, walk-ins, the daily bonus and gifts all end up in the one record returned by
 * player(), so each test changes it through the record's methods, shifts the time with at(), and
 * then reads accessors, raw fields or the log. Steps within a test build on each other, and their
 * order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/DataFixture.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/data/SecureObject.h"

namespace tulvane::testing {
namespace {

// 1 January 2026, 00:00:00 UTC.
constexpr std::int64_t kDay = 86400;
// A midnight, so whole multiples of kDay added to it fall on day boundaries and one second less
// falls on the day before.
constexpr std::int64_t kNewYear = 1767225600;

// The game's own player record and collections in the data store, for a new player made
// on the device at noon of a known day.
class PlayerRecordTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        store().registerGameClasses();
        // Classes and clock have to be in place before newPlayer() makes the record: the day of
        // creation decides when the first daily bonus is due.
        at(kNewYear + kDay / 2);
        newPlayer();
    }
    static void at(std::int64_t seconds) { SessionData::Get().setCurrentTimeStamp(seconds); }
    static std::shared_ptr<UserDataObject> player() { return UserDataObject::Me(); }
    // Reads the stored field itself, past the accessors, to tell apart the two parts that cash()
    // and premium() add up.
    static std::int32_t field(const std::string& name) {
        return Lang::ToInt32(Lang::ToNumber(player()->data()[name]));
    }
    // Searches everything logged since the start of the test, so a text reported by an earlier
    // step still counts.
    bool reported(const std::string& text) const {
        return std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
};

TEST_F(PlayerRecordTest, ANewPlayerStartsAtLevelOneWithFullWalkInsAndNothingToSpend) {
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->level(), 1);
    EXPECT_EQ(player()->numWalkIns(), 10);
    EXPECT_EQ(player()->cash(), 0);
    EXPECT_EQ(player()->premium(), 0);
    EXPECT_TRUE(player()->musicOn());
    EXPECT_FALSE(player()->canCollectDailyBonus()) << "never on the day of creation";
}

TEST_F(PlayerRecordTest, AChangeBehindTheRecordsBackIsCaughtAndNothingIsSaved) {
    // Writing straight into the bag goes round addCash() and the protection kept by the record's
    // own methods.
    player()->data().set("freeCash", 999);
    // The save pass checks the record before it compares anything.
    frames(30);
    EXPECT_TRUE(reported(SecureObject::FAILURE_TEXT));
    EXPECT_TRUE(reported("validation failed"));
    EXPECT_TRUE(batches().empty()) << "saving paused before the first send";

    // Every later write is refused; the change stays as it was made.
    EXPECT_FALSE(player()->addCash(5, true, "test"));
    EXPECT_EQ(field("freeCash"), 999);
    // A loop of level writes that are all refused still ends.
    player()->adjustXp(1000000);
    EXPECT_EQ(player()->level(), 1);
}

TEST_F(PlayerRecordTest, TheEarnedPartIsSpentFirstAndASpendBeyondTheTotalIsRefused) {
    // The flag picks the part: true adds to freeCash, the earned part, and false to cash, the
    // bought part.
    ASSERT_TRUE(player()->addCash(10, true, "test"));
    ASSERT_TRUE(player()->addCash(20, false, "test"));
    EXPECT_EQ(player()->cash(), 30);

    struct Spend {
        std::int32_t amount;
        bool done;
        std::int32_t earned;
        std::int32_t bought;
    };
    // The rows run in order on one record. From 10 earned and 20 bought, 4 and 6 use up the earned
    // part; 21 is more than the 20 left and is refused whole, as is -1; 20 then empties the bought
    // part.
    for (const Spend& s : {Spend{4, true, 6, 20}, Spend{6, true, 0, 20}, Spend{21, false, 0, 20},
                           Spend{-1, false, 0, 20}, Spend{20, true, 0, 0}}) {
        EXPECT_EQ(player()->spendCash(s.amount, "test"), s.done) << s.amount;
        EXPECT_EQ(field("freeCash"), s.earned) << s.amount;
        EXPECT_EQ(field("cash"), s.bought) << s.amount;
    }
    EXPECT_TRUE(reported("negative spending on cash"));

    ASSERT_TRUE(player()->addPremium(3, true, "test"));
    ASSERT_TRUE(player()->addPremium(5, false, "test"));
    // Spending 4 of 3 earned and 5 bought takes all 3 and then 1 of the bought, which leaves 0 and
    // 4.
    EXPECT_TRUE(player()->spendPremium(4, "test"));
    EXPECT_EQ(field("freePremium"), 0);
    EXPECT_EQ(field("premium"), 4);
}

TEST_F(PlayerRecordTest, TheDailyBonusComesOncePerUniversalDayFromTheDayAfterCreation) {
    // 23:59:59 on the day of creation.
    at(kNewYear + kDay - 1);
    EXPECT_FALSE(player()->canCollectDailyBonus());

    at(kNewYear + 2 * kDay - 1);  // 23:59:59 of the next day
    ASSERT_TRUE(player()->canCollectDailyBonus());
    player()->collectDailyBonus();
    EXPECT_EQ(player()->cash(), UserDataObject::DAILY_BONUS);
    EXPECT_FALSE(player()->canCollectDailyBonus());

    // One second after the last collection is enough, because calendar days are compared and not
    // the 24 hours since the bonus was taken.
    at(kNewYear + 2 * kDay);  // 00:00:00, one second later
    ASSERT_TRUE(player()->canCollectDailyBonus());
    player()->collectDailyBonus();
    EXPECT_EQ(player()->cash(), 2 * UserDataObject::DAILY_BONUS);
}

TEST_F(PlayerRecordTest, WalkInsComeBackOnePerPeriodUpToTheLevelsCapacity) {
    const std::int64_t start = kNewYear + kDay / 2;
    player()->consumeWalkIn(3);
    EXPECT_EQ(player()->numWalkIns(), 7);
    // Nothing has passed yet, so a full period of 600 seconds is shown.
    EXPECT_EQ(player()->walkInTimeString(), "10:00 until next");

    struct Later {
        std::int64_t seconds;
        std::int32_t walkIns;
    };
    // One walk-in returns per 600 seconds on top of the 7 left: 1799 seconds hold two whole
    // periods and give 9, 1800 hold three and give 10. From there the capacity caps the count,
    // however long the wait.
    for (const Later& l :
         {Later{599, 7}, Later{600, 8}, Later{1799, 9}, Later{1800, 10}, Later{100000, 10}}) {
        at(start + l.seconds);
        EXPECT_EQ(player()->numWalkIns(), l.walkIns) << l.seconds;
    }
    // At full capacity nothing is on its way back, so there is no countdown to show.
    EXPECT_EQ(player()->walkInTimeString(), "");

    // Level 6: 10 + floor(6 / 3).
    player()->setLevel(6);
    EXPECT_EQ(player()->maxWalkIns(), 12);
    // The higher level makes room for two more, and two further periods fill it.
    at(start + 100000 + 2 * 600);
    EXPECT_EQ(player()->numWalkIns(), 12);

    // Using more than there are is refused: the count never goes below zero.
    player()->consumeWalkIn(13);
    EXPECT_TRUE(reported("Consuming more walk ins than you have: 13 > 12"));
    EXPECT_EQ(player()->numWalkIns(), 12);
}

TEST_F(PlayerRecordTest, ExperienceRaisesSeveralLevelsAndKeepsTheRest) {
    const std::int32_t first = UserDataObject::getXpToNext(1);
    const std::int32_t second = UserDataObject::getXpToNext(2);
    // Level 1 takes the first amount and level 2 the second; the 3 left over stay as experience on
    // level 3.
    player()->adjustXp(first + second + 3);
    EXPECT_EQ(player()->level(), 3);
    EXPECT_EQ(player()->xp(), 3);
}

TEST_F(PlayerRecordTest, AGiftIsCollectedOnce) {
    const auto gift = GiftDataObject::CreateOrUpdateIncoming(
        Value("u2"), Value::BagOf({{"type", GiftDataObject::TYPE_REWARD_POINTS},
                                   {"timeStamp", static_cast<double>(kNewYear)}}));
    ASSERT_TRUE(gift->isIncoming());
    gift->collect();
    EXPECT_EQ(player()->cash(), GiftDataObject::GIFT_AMOUNT);
    EXPECT_TRUE(gift->received());

    gift->collect();
    EXPECT_TRUE(reported("trying to collect a gift that has already been received"));
    EXPECT_EQ(player()->cash(), GiftDataObject::GIFT_AMOUNT) << "no second credit";

    // An older gift of the same friend and the same gift delivered again leave it
    // collected; a newer one reopens it.
    for (const std::int64_t stamp : {kNewYear - 1, kNewYear}) {
        // The stamp decides: one that is older than or equal to the stored one changes nothing.
        GiftDataObject::CreateOrUpdateIncoming(
            Value("u2"), Value::BagOf({{"type", GiftDataObject::TYPE_REWARD_POINTS},
                                       {"timeStamp", static_cast<double>(stamp)}}));
        EXPECT_TRUE(gift->received()) << stamp;
    }
    GiftDataObject::CreateOrUpdateIncoming(
        Value("u2"), Value::BagOf({{"type", GiftDataObject::TYPE_REWARD_POINTS},
                                   {"timeStamp", static_cast<double>(kNewYear + 1)}}));
    // The pointer from the first call sees this, so the update was made on the existing record and
    // not on a new one.
    EXPECT_FALSE(gift->received());
}

TEST_F(PlayerRecordTest, AGiftToTheSameFriendWaitsOutTheInterval) {
    const std::int64_t now = kNewYear + kDay / 2;
    // A player cannot send a gift to themselves.
    EXPECT_FALSE(GiftDataObject::CanSendOutgoing(me()));
    ASSERT_TRUE(GiftDataObject::CanSendOutgoing(Value("u2")));
    GiftDataObject::CreateOrUpdateOutgoing(Value("u2"), GiftDataObject::TYPE_REWARD_POINTS);
    // The wait has to be longer than GIFT_TIMER: exactly that many seconds is still too early, one
    // more is enough.
    at(now + GiftDataObject::GIFT_TIMER);
    EXPECT_FALSE(GiftDataObject::CanSendOutgoing(Value("u2")));
    at(now + GiftDataObject::GIFT_TIMER + 1);
    EXPECT_TRUE(GiftDataObject::CanSendOutgoing(Value("u2")));
}

}  // namespace
}  // namespace tulvane::testing
