#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/LatLong.h"
#include "framework/data/SecureUserDataObject.h"

namespace tulvane {

// The player's own record, key "user": level and experience, reward points (`cash`)
// and diamonds (`premium`), the daily bonus, the walk-in clients' regenerating count,
// the story progress, the chosen location, the one-time flags and the sound settings.
// Every write is a checked write of the protected base.
//
// A few changes reach the hand-over record of play and the reward-points tip, which
// live above this layer: the start-up connects them here.
class UserDataObject : public SecureUserDataObject {
public:
    static constexpr std::int32_t BIT_ACCEPTED_REWARD_TERMS = 0;
    static constexpr std::int32_t BIT_TUTORIAL_GETTING_STARTED = 11;
    static constexpr std::int32_t BIT_TUTORIAL_WALKINS = 12;
    static constexpr std::int32_t BIT_TUTORIAL_PROPOSAL_GAME = 13;
    static constexpr std::int32_t BIT_TUTORIAL_SPEED_GAME = 14;
    static constexpr std::int32_t BIT_TUTORIAL_REWARD_POINTS = 15;
    static constexpr std::int32_t DAILY_BONUS = 50;
    static constexpr std::int32_t WALK_IN_REGEN_RATE = 600;
    static constexpr std::int32_t REWARD_TUTORIAL_THRESHOLD = 1000;
    static constexpr std::int32_t UNLOCK_WALKIN_STORY_STEP = 3;

    // The one-shot values of the hand-over record of play: the order of a location
    // just unlocked, a story position just finished for the first time, the order of a
    // location whose last step was just passed.
    struct PlayHandOver {
        std::function<void(std::int32_t)> justUnlockedLocation;
        std::function<void(std::int32_t)> justFinishedStep;
        std::function<void(std::int32_t)> justFinishedLocation;
    };
    // Shows the reward-points tip unless its promo bit is set; whether it showed.
    using RewardPointsTip = std::function<bool()>;

    static void SetPlayHandOver(PlayHandOver handOver) { sHandOver = std::move(handOver); }
    static void SetRewardPointsTip(RewardPointsTip tip) { sRewardPointsTip = std::move(tip); }

    std::shared_ptr<DataContainer> newInstance() const override;

    // The session player's record; none before it is loaded or made.
    static std::shared_ptr<UserDataObject> Me();
    static std::shared_ptr<UserDataObject> Get(const Value& uid);

    void generateNew(const Value& uid) override;

    // A gain of either kind that leaves 1000 reward points or more offers the tip.
    bool addCash(std::int32_t amount, bool earned, const std::string& name,
                 const Value& type = Value(), const Value& subtype = Value()) override;

    // The last entry of the server's ledger of reward points (what it took for codes and
    // gave back for refunds) that this record has made too; the server makes the later
    // ones again on a record written without them.
    std::int32_t serverLedger() const { return number("ledger"); }
    void setServerLedger(std::int32_t entry) { setValue("ledger", entry); }

    // The UTC calendar date of the session clock is neither that of the last bonus nor
    // that of the player's creation.
    bool canCollectDailyBonus();
    // Does not test whether it can: the popup does.
    void collectDailyBonus();

    std::int32_t level();
    void setLevel(std::int32_t level);
    std::int32_t xp() const { return number("xp"); }
    void setXp(std::int32_t xp) { setValue("xp", xp); }
    std::int32_t xpTillNext();
    std::int32_t xpNeeded() { return xpTillNext() - xp(); }
    double xpProgress();
    // Levels up as often as the experience allows, keeping the rest.
    void adjustXp(std::int32_t amount);
    static std::int32_t getXpToNext(std::int32_t level);
    void setType(const std::string& type) { setValue("type", type); }

    bool walkInsUnlocked();
    bool walkInsFull();
    std::int32_t numWalkIns();
    void setNumWalkIns(std::int32_t count);
    std::int32_t maxWalkIns();
    std::string walkInTimeString();
    void gainWalkIns(std::int32_t amount, const std::string& reason = std::string());
    // Using more walk-ins than there are is reported and refused.
    void consumeWalkIn(std::int32_t amount);
    // Makes the walk-in clients the count has beyond the walk-in records; whether it
    // made any.
    bool generateMissingWalkIns();

    std::int32_t getStoryScore(std::int32_t position);
    bool getStoryUnlocked(std::int32_t position);
    bool getStoryLast(std::int32_t position);
    bool getStoryCurrent(std::int32_t position);
    // The first position without a score.
    std::int32_t currentStoryPosition();
    void completeStoryStep(std::int32_t position, std::int32_t score);
    void clearStory();

    void setLocation(double lat, double lng);
    void setLocationByLatLong(const LatLong& latLong) {
        setLocation(latLong.lat(), latLong.long_());
    }
    const LatLong& location();
    // A coordinate of exactly 0 counts as none.
    bool hasLocation();

private:
    Value storyProgress();
    static std::int64_t DayOf(std::int64_t seconds);

    std::optional<LatLong> mLocationLatLong;

    static inline PlayHandOver sHandOver;
    static inline RewardPointsTip sRewardPointsTip;
};

}  // namespace tulvane
