/*
 * Keeps a player's balances, regenerating values and daily activity in guarded integers laid over
 * the record's data, beside plain writes for sound, quality and promo data. The guards must be
 * made after the data is set up, since reads and writes look them up by name; loading, creating
 * and restoring a record each do this. A currency is held as an earned and a bought part, summed
 * when read and drained in that order. Regenerating values have no timer: they are worked out on
 * reading from a stored value and its time stamp.
 */
#include "framework/data/BaseUserDataObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/StringUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataManager.h"
#include "framework/sound/SoundManager.h"

namespace tulvane {

namespace {

// A regenerating property "x" keeps its time stamp in a second guarded field, "xTime". A subclass
// must name both in secureValues, or reads of the stamp give 0 and writes to it are dropped.
const std::string kTimeSuffix = "Time";

// Rounds towards minus infinity where plain division rounds towards zero: -5 by 10 gives -1, not
// 0. A time stamp ahead of the clock therefore counts as a negative period.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Guards hold 32-bit integers, so sums and time stamps worked out in 64 bits are cut to that
// range; a plain cast could turn a large balance negative.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, INT32_MIN, static_cast<std::int64_t>(INT32_MAX)));
}

}  // namespace

// The link is looked at once, here, so the start-up must connect it before a record is made; a
// record made earlier would not store later quality changes.
BaseUserDataObject::BaseUserDataObject() {
    if (Quality.watch) {
        Quality.watch(
            Callback::Keyed(this, [this](Value quality) { setQuality(Lang::ToText(quality)); }));
    }
}

std::shared_ptr<DataContainer> BaseUserDataObject::newInstance() const {
    return std::make_shared<BaseUserDataObject>();
}

std::shared_ptr<BaseUserDataObject> BaseUserDataObject::Me() {
    return DataManager::Get().getBaseUserDataObject(SessionData::Get().myUserId());
}

std::int64_t BaseUserDataObject::Now() {
    return SessionData::Get().currentTimeStamp();
}

// With this fallback makeGuards makes no guards, so guarded reads give 0 and guarded writes are
// ignored.
Value BaseUserDataObject::secureValues() const {
    Debug::Error("secureFields must be overridden");
    return Value::NewBag();
}

// ---- Set-up ----

bool BaseUserDataObject::setupFromData(const Value& uid, const std::string& key,
                                       const Value& fieldKey, const Value& data) {
    // A refusal by the base, or data that is not a bag, stops here, before the guards and settings
    // that need the bag are touched.
    if (!DataObject::setupFromData(uid, key, fieldKey, data)) return false;
    if (!this->data().isBag()) return false;
    makeGuards();
    this->data().set("dateLastVisited", static_cast<double>(Now()));
    applySoundSettings();
    if (Quality.apply && this->data().has("quality")) Quality.apply(quality());
    // The decoded bits are a cache of the previous data; they are dropped, then decoded again at
    // once if the new data has any, so that serializedObject can include them.
    mPromoBits.reset();
    if (this->data().has("promoBits")) promoBits();
    return true;
}

// The guards come before the settings, as in setupFromData, and the setters also pass the sound
// state on to SoundManager.
void BaseUserDataObject::generateNew(const Value& uid) {
    setupNew(uid, KEY, Value::Null());
    makeGuards();
    setMusicOn(true);
    setSoundOn(true);
    const double now = static_cast<double>(Now());
    data().set("dateCreated", now);
    data().set("dateLastVisited", now);
    setQuality(Config::IsMobile ? "high" : "best");
}

// Replaces the whole guard set with one built on the current data(). It calls the virtual
// secureValues, so it belongs in the set-up methods: during this class's constructor a subclass's
// override would not be reached.
void BaseUserDataObject::makeGuards() {
    mSecure.clear();
    const Callback failure = Callback::Keyed(this, [this] { onGuardFailure(); });
    const auto guard = [&](const std::string& name, std::int32_t initial) {
        mSecure[name] = std::make_shared<SecureInt>(name, data(), initial, failure);
    };
    const Value fields = secureValues();
    const auto& members = fields.asBag();
    if (!members) return;
    for (const auto& [name, initial] : *members) {
        const std::int32_t start = Lang::ToInt32(Lang::ToNumber(initial));
        // The starting balance counts as earned: an initial cash of 500 becomes freeCash 500 and
        // cash 0, and total() still reads 500.
        if (name == CASH || name == PREMIUM) {
            guard(freeComponent(name), start);
            guard(name, 0);
        } else {
            guard(name, start);
        }
    }
}

void BaseUserDataObject::onGuardFailure() {
    Debug::Error(FAILURE_TEXT);
}

// The record stores "on" flags while SoundManager takes "mute" flags, hence the negation.
void BaseUserDataObject::applySoundSettings() const {
    SoundManager::Get().setMuteMusic(!musicOn());
    SoundManager::Get().setMuteSfx(!soundOn());
}

void BaseUserDataObject::setMusicOn(bool on) {
    DataObject::setValue("musicOn", on);
    SoundManager::Get().setMuteMusic(!on);
}

void BaseUserDataObject::setSoundOn(bool on) {
    DataObject::setValue("soundOn", on);
    SoundManager::Get().setMuteSfx(!on);
}

// ---- Guarded fields ----

std::int32_t BaseUserDataObject::guarded(const std::string& property) {
    const auto found = mSecure.find(property);
    if (found == mSecure.end()) {
        Debug::Warning("BaseUserDataObject: " + property + " is not a guarded field");
        return 0;
    }
    return found->second->value();
}

// Watchers are told after every single write, so a change that spans several fields is seen by
// them half done between two writes.
void BaseUserDataObject::setGuarded(const std::string& property, std::int32_t value) {
    const auto found = mSecure.find(property);
    if (found == mSecure.end()) return;
    found->second->setValue(value);
    onChange();
}

bool BaseUserDataObject::validate() const {
    for (const auto& [name, guard] : mSecure) {
        if (!guard->valid()) {
            ErrorManager::Get().triggerError(name + " validation failed " + guard->dump(), true);
            return false;
        }
    }
    return true;
}

// ---- Currencies ----

std::string BaseUserDataObject::freeComponent(const std::string& name) {
    return "free" + StringUtil::Capitalize(name).value_or(std::string());
}

std::int32_t BaseUserDataObject::total(const std::string& property) {
    // The sum is taken in 64 bits, as two large parts could overflow 32 before the clamp.
    return Clamp32(static_cast<std::int64_t>(guarded(freeComponent(property))) + guarded(property));
}

bool BaseUserDataObject::addCash(std::int32_t amount, bool earned, const std::string& name,
                                 const Value& type, const Value& subtype) {
    return add(CASH, amount, earned, name, type, subtype);
}

bool BaseUserDataObject::addPremium(std::int32_t amount, bool earned, const std::string& name,
                                    const Value& type, const Value& subtype) {
    return add(PREMIUM, amount, earned, name, type, subtype);
}

bool BaseUserDataObject::spendCash(std::int32_t amount, const std::string& name, const Value& type,
                                   const Value& subtype) {
    return spend(CASH, amount, name, type, subtype);
}

bool BaseUserDataObject::spendPremium(std::int32_t amount, const std::string& name,
                                      const Value& type, const Value& subtype) {
    return spend(PREMIUM, amount, name, type, subtype);
}

bool BaseUserDataObject::add(const std::string& property, std::int32_t amount, bool earned,
                             const std::string& name, const Value& type, const Value& subtype) {
    // Earned amounts go to the free part and bought ones to the plain field, and the event name
    // follows: "freeCashEarned" or "cashEarned".
    const std::string part = earned ? freeComponent(property) : property;
    if (amount < 0) {
        Debug::Assert(false, "negative spending on " + part, Debug::LEVEL_ERROR);
        return false;
    }
    setGuarded(part, Clamp32(static_cast<std::int64_t>(guarded(part)) + amount));
    DataManager::Get().trackKontagentEvent(name, amount, Value(part + "Earned"), type, subtype);
    return true;
}

// Takes from the earned part first and from the bought part for what is left, with an event for
// each. With 30 earned and 100 bought, spending 50 sets freeCash to 0, tracks 30 as
// "freeCashSpent", sets cash to 80 and tracks 20 as "cashSpent".
bool BaseUserDataObject::spend(const std::string& property, std::int32_t amount,
                               const std::string& name, const Value& type, const Value& subtype) {
    const std::string free = freeComponent(property);
    const std::int32_t earnedPart = guarded(free);
    const std::int32_t boughtPart = guarded(property);
    // Both parts are checked together before either is written, so a refused spending leaves the
    // balances untouched.
    if (amount < 0 ||
        static_cast<std::int64_t>(amount) > static_cast<std::int64_t>(earnedPart) + boughtPart) {
        Debug::Assert(false, "negative spending on " + property, Debug::LEVEL_ERROR);
        return false;
    }
    if (amount < earnedPart) {
        setGuarded(free, earnedPart - amount);
        DataManager::Get().trackKontagentEvent(name, amount, Value(free + "Spent"), type, subtype);
        return true;
    }
    if (earnedPart > 0) {
        setGuarded(free, 0);
        DataManager::Get().trackKontagentEvent(name, earnedPart, Value(free + "Spent"), type,
                                               subtype);
    }
    // The max keeps a negative earned part from being subtracted, which would make the rest larger
    // than the amount asked for.
    const std::int32_t rest = amount - std::max(earnedPart, 0);
    setGuarded(property, boughtPart - rest);
    DataManager::Get().trackKontagentEvent(name, rest, Value(property + "Spent"), type, subtype);
    return true;
}

// ---- Promo bits and codes: plain writes ----

BitField& BaseUserDataObject::promoBits() {
    if (!mPromoBits) {
        // The stored number passes through 64 bits and a mask, so -1 and 4294967295 both give all
        // 32 bits set; a value that is not finite gives no bits.
        const double raw = Lang::ToNumber(getValue("promoBits"));
        mPromoBits.emplace(std::isfinite(raw) ? static_cast<std::uint32_t>(
                                                    static_cast<std::int64_t>(raw) & 0xFFFFFFFF)
                                              : 0u);
    }
    return *mPromoBits;
}

bool BaseUserDataObject::getPromoBit(std::int32_t bit) {
    return promoBits().isBitSet(bit);
}

void BaseUserDataObject::setPromoBit(std::int32_t bit, bool on) {
    promoBits().setBit(bit, on);
    // The cache is changed first and then written back whole; a double holds all 32 bits exactly.
    DataObject::setValue("promoBits", static_cast<double>(promoBits().rawBits()));
}

bool BaseUserDataObject::canActivatePromoCode(const std::string& code) {
    return getOrCreate(PROMO_CODE_PREFIX + code, 0) == 0;
}

// The entry turns from 0 to 1, so a second call with the same code returns false.
bool BaseUserDataObject::activatePromoCode(const std::string& code) {
    if (!canActivatePromoCode(code)) return false;
    DataObject::setValue(PROMO_CODE_PREFIX + code, 1);
    return true;
}

void BaseUserDataObject::clearPromoCode(const std::string& code) {
    if (SessionData::Get().devMode()) DataObject::setValue(PROMO_CODE_PREFIX + code, 0);
}

// ---- Regenerating values ----

std::int32_t BaseUserDataObject::getRegenProperty(const std::string& property, std::int32_t max,
                                                  std::int32_t regenPeriod,
                                                  std::int32_t regenAmount) {
    // A value at or above the maximum does not regenerate and is returned as stored, even when it
    // is over the maximum.
    const std::int32_t stored = guarded(property);
    if (stored >= max || regenPeriod <= 0) return stored;
    // Only full periods count. With 3 stored, a maximum of 10, a period of 60, an amount of 2 and
    // 150 elapsed, two periods have passed and the result is 7.
    const std::int64_t periods = FloorDiv(Now() - guarded(property + kTimeSuffix), regenPeriod);
    return Clamp32(std::min<std::int64_t>(
        max, static_cast<std::int64_t>(stored) + periods * static_cast<std::int64_t>(regenAmount)));
}

// Restarts the regeneration period from now and stores the value without a cap, unlike
// changeRegenProperty.
std::int32_t BaseUserDataObject::setRegenProperty(const std::string& property, std::int32_t value) {
    setGuarded(property + kTimeSuffix, Clamp32(Now()));
    setGuarded(property, value);
    return value;
}

std::int32_t BaseUserDataObject::changeRegenProperty(const std::string& property, std::int32_t diff,
                                                     std::int32_t max, std::int32_t regenPeriod,
                                                     std::int32_t regenAmount) {
    const std::int32_t current = getRegenProperty(property, max, regenPeriod, regenAmount);
    const std::int64_t changed = static_cast<std::int64_t>(current) + diff;
    const std::int64_t now = Now();
    std::int64_t base = now;
    // While the value stays below the maximum before and after the change, the part of the period
    // already waited is kept: 150 elapsed with a period of 60 puts the stamp 30 before now.
    // Otherwise the next period starts from now.
    if (current < max && changed < max && regenPeriod > 0)
        base = now - ((now - guarded(property + kTimeSuffix)) % regenPeriod);
    setGuarded(property + kTimeSuffix, Clamp32(base));
    setGuarded(property, Clamp32(std::min<std::int64_t>(changed, max)));
    return Clamp32(changed);
}

std::string BaseUserDataObject::regenPropertyTimeTillUpdateString(const std::string& property,
                                                                  std::int32_t max,
                                                                  std::int32_t regenPeriod,
                                                                  std::int32_t regenAmount) {
    if (getRegenProperty(property, max, regenPeriod, regenAmount) >= max || regenPeriod <= 0)
        return "--:--";
    const std::int64_t base = guarded(property + kTimeSuffix);
    // With 150 elapsed and a period of 60, the countdown shows the remaining 30.
    return StringUtil::CreateClockCountdown(
        static_cast<double>(regenPeriod - ((Now() - base) % regenPeriod)));
}

// ---- Serialised form ----

Value BaseUserDataObject::serializedObject() const {
    const Value serialized = DataObject::serializedObject();
    const Value secure = Value::NewBag();
    for (const auto& [name, guard] : mSecure) secure.set(name, guard->value());
    serialized.set("secure", secure);
    // Null here means the bits have not been decoded on this object; the restoring side then reads
    // them from the data when first asked.
    serialized.set("promo",
                   mPromoBits ? Value(static_cast<double>(mPromoBits->rawBits())) : Value::Null());
    return serialized;
}

void BaseUserDataObject::setSerializedObject(const Value& serialized) {
    DataObject::setSerializedObject(serialized);
    mPromoBits.reset();
    const Value& promo = serialized["promo"];
    if (promo.isNumber())
        mPromoBits.emplace(static_cast<std::uint32_t>(static_cast<std::int64_t>(promo.asNumber())));
    if (!data().isBag()) return;
    // The base has just replaced the data, so new guards are needed before the saved values can be
    // put in. Names this class does not guard are skipped, and values go straight to the guards,
    // without a change notice for each.
    makeGuards();
    if (const auto& secure = serialized["secure"].asBag()) {
        for (const auto& [name, value] : *secure)
            if (mSecure.count(name)) mSecure[name]->setValue(Lang::ToInt32(Lang::ToNumber(value)));
    }
}

// ---- Daily activity ----

namespace {

std::int64_t Period() {
    return SessionData::Get().dailyActivityTimestamp();
}

// One and a half periods let a streak survive one step but not two. With a reset period of 100 and
// a current stamp of 1000 the limit is 850: 900 keeps the streak, 800 ends it.
bool Lapsed(std::int32_t lastCompleted) {
    return static_cast<double>(lastCompleted) <
           static_cast<double>(Period()) - 1.5 * SessionData::dailyActivityResetPeriod();
}

}  // namespace

bool BaseUserDataObject::canAttemptDailyAct() {
    return guarded("dailyActLastAttempted") != Period();
}

bool BaseUserDataObject::completedDailyActToday() {
    return guarded("dailyActLastCompleted") == Period();
}

std::int32_t BaseUserDataObject::dailyActStreak() {
    if (Lapsed(guarded("dailyActLastCompleted"))) return 0;
    const std::int32_t stored = guarded("dailyActStreak");
    // A full streak still shows on the day it is reached and reads 0 from the next stamp on, so
    // the next completion starts again at 1.
    if (stored >= maxDailyActStreak() && !completedDailyActToday()) return 0;
    return stored;
}

std::int32_t BaseUserDataObject::dailyActTotalStreak() {
    if (Lapsed(guarded("dailyActLastCompleted"))) return 0;
    return guarded("dailyActTotalStreak");
}

void BaseUserDataObject::attemptDailyAct() {
    setGuarded("dailyActLastAttempted", Clamp32(Period()));
    setGuarded("dailyActNumAttempts", dailyActNumAttempts() + 1);
}

void BaseUserDataObject::completedDailyAct(const Callback& rewardCallback) {
    if (completedDailyActToday()) return;
    // Both streaks are read before anything is written: they depend on the last completion, and
    // setting that first would hide a lapse or a finished cycle.
    const std::int32_t streak = dailyActStreak() + 1;
    const std::int32_t totalStreak = dailyActTotalStreak() + 1;
    setGuarded("dailyActStreak", streak);
    setGuarded("dailyActTotalStreak", totalStreak);
    setGuarded("dailyActLastCompleted", Clamp32(Period()));
    if (rewardCallback) FunctionUtil::CallWithOptionalArgs(rewardCallback, Value(dailyActStreak()));
}

}  // namespace tulvane
