/*
 * Builds the player's rules on top of the stored fields. Experience drives the level, the level
 * sets the maximum of the regenerating walk-in count, and the current story position is worked out
 * from the step scores instead of being stored. Several getters create their field with a default
 * on first read, so reading can write. Changes of level, story and reward points also call the
 * functions given to SetPlayHandOver and SetRewardPointsTip, which are skipped while unset.
 */
#include "data/persistent/UserDataObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Balance.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

namespace {

const std::string kWalkIns = "walkIns";
const std::string kStoryProgress = "storyProgress";

}  // namespace

std::shared_ptr<DataContainer> UserDataObject::newInstance() const {
    return std::make_shared<UserDataObject>();
}

std::shared_ptr<UserDataObject> UserDataObject::Me() {
    return Get(SessionData::Get().myUserId());
}

std::shared_ptr<UserDataObject> UserDataObject::Get(const Value& uid) {
    // Null when the manager has no such record or it is of another class, so callers have to test
    // the result.
    return std::dynamic_pointer_cast<UserDataObject>(GameDataManager::Get().get(uid, KEY));
}

void UserDataObject::generateNew(const Value& uid) {
    SecureUserDataObject::generateNew(uid);
    setValue(freeComponent(CASH), 0);
    setValue(freeComponent(PREMIUM), 0);
    // maxWalkIns() reads the level, which is created as 1 here if the base has not set it, so a
    // new player starts with a full count.
    setNumWalkIns(maxWalkIns());
    if (Config::IsLocal) {
        setMusicOn(false);
        setSoundOn(false);
    }
}

bool UserDataObject::addCash(std::int32_t amount, bool earned, const std::string& name,
                             const Value& type, const Value& subtype) {
    // The base adds first, so cash() below is the new balance: 980 and a gain of 25 give 1005,
    // which offers the tip.
    const bool done = SecureUserDataObject::addCash(amount, earned, name, type, subtype);
    // A refused addition gained nothing: the tip would tell of points that did not come.
    if (done && cash() >= REWARD_TUTORIAL_THRESHOLD && sRewardPointsTip) sRewardPointsTip();
    return done;
}

// ---- Daily bonus ----

std::int64_t UserDataObject::DayOf(std::int64_t seconds) {
    // Days since 1 January 1970 UTC, also before it.
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

bool UserDataObject::canCollectDailyBonus() {
    const std::int64_t today = DayOf(Now());
    // A player who has not had a bonus gets 0 here, which is day 0 and so differs from today.
    const std::int64_t lastBonus = DayOf(getOrCreate("lastDailyBonus", 0));
    // Days are compared, not elapsed time: a bonus at second 86399 (day 0) allows the next at
    // 86400 (day 1), one second later, unless the player was created that day.
    return today != lastBonus && today != DayOf(dateCreated());
}

void UserDataObject::collectDailyBonus() {
    setValue("lastDailyBonus", static_cast<double>(Now()));
    addCash(DAILY_BONUS, true, "dailyBonus");
}

// ---- Level and experience ----

std::int32_t UserDataObject::level() {
    return getOrCreate("level", 1);
}

void UserDataObject::setLevel(std::int32_t level) {
    setValue("level", level);
    // Only a location tied to exactly this level is handed over. adjustXp comes through here once
    // per level gained, so locations of levels passed on the way are not missed.
    const auto unlocked = LocationStaticDataObject::GetByLevel(level);
    if (unlocked && sHandOver.justUnlockedLocation)
        sHandOver.justUnlockedLocation(unlocked->order());
}

std::int32_t UserDataObject::getXpToNext(std::int32_t level) {
    return Balance::GetPlayerXPToNext(level);
}

std::int32_t UserDataObject::xpTillNext() {
    return getXpToNext(level());
}

double UserDataObject::xpProgress() {
    return static_cast<double>(xp()) / static_cast<double>(xpTillNext());
}

void UserDataObject::adjustXp(std::int32_t amount) {
    // Added in 64 bits and clamped, so a huge amount ends at the int32 limit instead of
    // overflowing. A negative amount lowers the experience but not the level.
    setXp(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(xp()) + amount, INT32_MIN, INT32_MAX)));
    // Each round must move the record on: a refused write (after a failed protection
    // check) or a level that needs no experience would otherwise repeat for ever.
    for (std::int32_t till = xpTillNext(); till > 0 && xp() >= till; till = xpTillNext()) {
        const std::int32_t before = level();
        // The cost of the old level is taken off before the level rises. If levels 4 and 5 cost
        // 100 and 150, a level 4 player with 270 goes to 170 at level 5, then to 20 at level 6.
        setXp(xp() - till);
        setLevel(before + 1);
        if (level() != before + 1) break;
    }
}

// ---- Walk-ins ----

std::int32_t UserDataObject::maxWalkIns() {
    return Balance::GetMaxClients(level());
}

std::int32_t UserDataObject::numWalkIns() {
    // The maximum, the rate and the step of 1 have to be the same in each call on this property,
    // or reading and changing the count would regenerate it differently.
    return getRegenProperty(kWalkIns, maxWalkIns(), WALK_IN_REGEN_RATE, 1);
}

void UserDataObject::setNumWalkIns(std::int32_t count) {
    setRegenProperty(kWalkIns, count);
}

bool UserDataObject::walkInsFull() {
    return numWalkIns() >= maxWalkIns();
}

std::string UserDataObject::walkInTimeString() {
    const std::int32_t max = maxWalkIns();
    if (numWalkIns() == max) return std::string();
    return regenPropertyTimeTillUpdateString(kWalkIns, max, WALK_IN_REGEN_RATE, 1) + " until next";
}

void UserDataObject::gainWalkIns(std::int32_t amount, const std::string&) {
    changeRegenProperty(kWalkIns, amount, maxWalkIns(), WALK_IN_REGEN_RATE, 1);
}

void UserDataObject::consumeWalkIn(std::int32_t amount) {
    const std::int32_t held = numWalkIns();
    // Refused as a whole: with 2 held, asking for 3 takes none.
    if (amount > held) {
        Debug::Assert(false,
                      "Consuming more walk ins than you have: " + std::to_string(amount) + " > " +
                          std::to_string(held),
                      Debug::LEVEL_ERROR);
        return;
    }
    changeRegenProperty(kWalkIns, -amount, maxWalkIns(), WALK_IN_REGEN_RATE, 1);
}

bool UserDataObject::walkInsUnlocked() {
    // Position 3 is reached once steps 1 and 2 both have a score above 0. Nothing is stored for
    // this, so clearStory() locks walk-ins again.
    return currentStoryPosition() >= UNLOCK_WALKIN_STORY_STEP;
}

bool UserDataObject::generateMissingWalkIns() {
    // Both sides are widened to signed 64 bits because size() is unsigned: a count of 2 with 5
    // records must give -3, not a huge number of clients to make.
    const auto missing = static_cast<std::int64_t>(numWalkIns()) -
                         static_cast<std::int64_t>(ClientDataObject::GetAllWalkIns().size());
    if (missing <= 0) return false;
    for (std::int64_t i = 0; i < missing; ++i) ClientDataObject::CreateNewWalkIn();
    return true;
}

// ---- Story progress ----

Value UserDataObject::storyProgress() {
    const Value progress = getOrCreateObject(kStoryProgress);
    // This covers a bag just created by the line above. A change made to the returned bag comes
    // later and needs its own writeChanges(), as in completeStoryStep.
    writeChanges();
    return progress;
}

std::int32_t UserDataObject::getStoryScore(std::int32_t position) {
    // Scores are kept under the position as decimal text, so position 3 is read from "3".
    return Lang::ToInt32(Lang::ToNumber(storyProgress()[std::to_string(position)]));
}

bool UserDataObject::getStoryUnlocked(std::int32_t position) {
    // The first step is open from the start; each later one needs a score above 0 on the step
    // before it.
    return position == 1 || getStoryScore(position - 1) > 0;
}

bool UserDataObject::getStoryLast(std::int32_t position) {
    // True for the newest finished step: with scores on 1 and 2, position 3 is open and 4 is not,
    // so 2 is the last and 3 the current one.
    return getStoryUnlocked(position + 1) && !getStoryUnlocked(position + 2);
}

bool UserDataObject::getStoryCurrent(std::int32_t position) {
    return getStoryUnlocked(position) && !getStoryUnlocked(position + 1);
}

std::int32_t UserDataObject::currentStoryPosition() {
    // Walks up from 1 and stops at the first gap: scores on 1, 2 and 4 give position 3.
    std::int32_t position = 1;
    while (getStoryUnlocked(position + 1)) ++position;
    return position;
}

void UserDataObject::completeStoryStep(std::int32_t position, std::int32_t score) {
    // Only a better score is stored, so a weaker replay keeps the best one.
    if (score > getStoryScore(position)) {
        // This has to be asked before the score is stored: afterwards the current position has
        // moved on and the test would fail for the step just finished.
        if (position == currentStoryPosition() && sHandOver.justFinishedStep)
            sHandOver.justFinishedStep(position);
        storyProgress().set(std::to_string(position), score);
        writeChanges();
    }
    // From here on a score above 0 is enough, better or not, so passing a location's final step
    // again hands the location over again.
    if (score <= 0) return;
    const auto step = StoryStaticDataObject::Get(position);
    if (!step || !step->isLocationFinish()) return;
    const auto location = step->location();
    if (location && sHandOver.justFinishedLocation)
        sHandOver.justFinishedLocation(location->order());
}

void UserDataObject::clearStory() {
    // Replaces the whole bag, which makes position 1 the current one again; level, experience and
    // balance stay.
    setValue(kStoryProgress, Value::NewBag());
}

// ---- Location ----

void UserDataObject::setLocation(double lat, double lng) {
    setValue("locationLat", lat);
    setValue("locationLong", lng);
    // The cached object is changed in place, so a reference obtained from location() shows the new
    // coordinates.
    if (!mLocationLatLong) mLocationLatLong.emplace();
    mLocationLatLong->setLat(lat);
    mLocationLatLong->setLong(lng);
}

const LatLong& UserDataObject::location() {
    // The stored fields are read once and then served from the cache, so later changes have to go
    // through setLocation to be seen here.
    if (!mLocationLatLong) {
        const auto coordinate = [this](const char* field) {
            const double value = Lang::ToNumber(getValue(field));
            // A coordinate that does not convert to a number becomes 0, so NaN does not reach
            // users of the location.
            return std::isnan(value) ? 0 : value;
        };
        mLocationLatLong.emplace(coordinate("locationLat"), coordinate("locationLong"));
    }
    return *mLocationLatLong;
}

bool UserDataObject::hasLocation() {
    // Missing fields are created as 0 and so give false. Both must differ from 0: latitude 51.5
    // with longitude 0 also gives false.
    return getOrCreateNumber("locationLat", 0) != 0 && getOrCreateNumber("locationLong", 0) != 0;
}

}  // namespace tulvane
