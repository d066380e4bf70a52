/*
 * Runs a player's record on top of a change check: setValue verifies the record, stores the field
 * and takes a new snapshot, and the currency, promo, regeneration and daily activity methods write
 * through it. Set-up binds the protection to the record's map before its own field writes, and
 * restoring a serialised record binds it again. setValue returns nothing when it refuses a write,
 * so methods that need the outcome read the field back. Balances are computed in 64 bits and
 * clamped to signed 32 bits before they are stored. Regenerating values and streaks have no timer;
 * they are worked out from stored time stamps when read.
 */
#include "framework/data/SecureUserDataObject.h"

#include <algorithm>
#include <cmath>

#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/StringUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/DataManager.h"
#include "framework/sound/SoundManager.h"

namespace tulvane {

namespace {

const std::string kTimeSuffix = "Time";

// Floor division: toward minus infinity, also for a negative dividend.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // For -1 / 60 the quotient truncates to 0 with remainder -1, and the differing signs lower it
    // to -1; -120 / 60 has no remainder and stays -2. The divisor must not be zero, which
    // getRegenProperty rules out before calling.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Saturates instead of wrapping: 4000000000 becomes 2147483647.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, INT32_MIN, static_cast<std::int64_t>(INT32_MAX)));
}

}  // namespace

std::shared_ptr<DataContainer> SecureUserDataObject::newInstance() const {
    return std::make_shared<SecureUserDataObject>();
}

std::shared_ptr<SecureUserDataObject> SecureUserDataObject::Me() {
    return DataManager::Get().getSecureUserDataObject(SessionData::Get().myUserId());
}

std::int64_t SecureUserDataObject::Now() {
    return SessionData::Get().currentTimeStamp();
}

std::int32_t SecureUserDataObject::number(const std::string& property) const {
    return Lang::ToInt32(Lang::ToNumber(getValue(property)));
}

// The protection refers to the map that data() gives at this moment, so it must be bound again
// whenever the record gets another map. No failure callback is passed, so a failed check raises
// the error text of SecureObject.
void SecureUserDataObject::bindProtection() {
    mSecure = std::make_shared<SecureObject>(data());
}

// ---- Set-up ----

bool SecureUserDataObject::setupFromData(const Value& uid, const std::string& key,
                                         const Value& fieldKey, const Value& data) {
    if (!DataObject::setupFromData(uid, key, fieldKey, data)) return false;
    if (!this->data().isBag()) return false;
    // The loaded map becomes the accepted state here; the setValue below is already a checked
    // write.
    bindProtection();
    setValue("dateLastVisited", static_cast<double>(Now()));
    for (const std::string& property : {CASH, freeComponent(CASH), PREMIUM, freeComponent(PREMIUM)})
        createIfNull(property, 0);
    applySoundSettings();
    // Bits decoded from an earlier map must not outlive it. They are decoded at once only when the
    // field exists; otherwise the first use of promoBits() does it.
    mPromoBits.reset();
    if (this->data().has("promoBits")) promoBits();
    return true;
}

void SecureUserDataObject::generateNew(const Value& uid) {
    setupNew(uid, KEY, Value::Null());
    bindProtection();
    setMusicOn(true);
    setSoundOn(true);
    const double now = static_cast<double>(Now());
    setValue("dateCreated", now);
    setValue("dateLastVisited", now);
    for (const std::string& property : {CASH, freeComponent(CASH), PREMIUM, freeComponent(PREMIUM)})
        createIfNull(property, 0);
    // Takes in whatever the calls above changed in the map, so that a new record starts with a
    // snapshot that matches it.
    writeChanges();
}

void SecureUserDataObject::applySoundSettings() const {
    SoundManager::Get().setMuteMusic(!musicOn());
    SoundManager::Get().setMuteSfx(!soundOn());
}

// The mute state comes from the field read back, not from the argument: if the write is refused,
// the sound manager still agrees with the record. setSoundOn does the same.
void SecureUserDataObject::setMusicOn(bool on) {
    setValue("musicOn", on);
    SoundManager::Get().setMuteMusic(!musicOn());
}

void SecureUserDataObject::setSoundOn(bool on) {
    setValue("soundOn", on);
    SoundManager::Get().setMuteSfx(!soundOn());
}

// ---- The protection ----

void SecureUserDataObject::setValue(const std::string& property, const Value& val) {
    if (!mSecure) {
        // Not bound yet (a record being set up): nothing to check against.
        DataObject::setValue(property, val);
        return;
    }
    // The check must come before the store, because afterwards the new value itself would differ
    // from the snapshot. The snapshot must follow the store, or the next call would take this
    // write for a foreign change and refuse.
    if (!mSecure->verify()) return;
    DataObject::setValue(property, val);
    mSecure->writeChanges();
}

bool SecureUserDataObject::validate() const {
    // A record with no protection bound yet counts as valid.
    if (mSecure && !mSecure->verify()) {
        Debug::Error("validation failed");
        return false;
    }
    return true;
}

void SecureUserDataObject::writeChanges() {
    if (mSecure) mSecure->writeChanges();
}

// The snapshot is taken after the base call so that it covers the countdown's changes to the
// record; a stale one would make the next checked write fail. The other two countdown overrides
// keep the same order.
void SecureUserDataObject::setCountdown(const std::string& id, double seconds, double speed) {
    DataObject::setCountdown(id, seconds, speed);
    writeChanges();
}

void SecureUserDataObject::clearCountdown(const std::string& id) {
    DataObject::clearCountdown(id);
    writeChanges();
}

void SecureUserDataObject::setCountdownSpeed(const std::string& id, double speed) {
    DataObject::setCountdownSpeed(id, speed);
    writeChanges();
}

// ---- Currencies ----

std::string SecureUserDataObject::freeComponent(const std::string& name) {
    // "cash" gives "freeCash". When Capitalize has no result, the name is just "free".
    return "free" + StringUtil::Capitalize(name).value_or(std::string());
}

std::int32_t SecureUserDataObject::total(const std::string& property) const {
    // The sum is formed in 64 bits, so two parts of 2000000000 read as 2147483647 and not as a
    // negative number.
    return Clamp32(static_cast<std::int64_t>(number(freeComponent(property))) + number(property));
}

bool SecureUserDataObject::addCash(std::int32_t amount, bool earned, const std::string& name,
                                   const Value& type, const Value& subtype) {
    return add(CASH, amount, earned, name, type, subtype);
}

bool SecureUserDataObject::addPremium(std::int32_t amount, bool earned, const std::string& name,
                                      const Value& type, const Value& subtype) {
    return add(PREMIUM, amount, earned, name, type, subtype);
}

bool SecureUserDataObject::spendCash(std::int32_t amount, const std::string& name,
                                     const Value& type, const Value& subtype) {
    return spend(CASH, amount, name, type, subtype);
}

bool SecureUserDataObject::spendPremium(std::int32_t amount, const std::string& name,
                                        const Value& type, const Value& subtype) {
    return spend(PREMIUM, amount, name, type, subtype);
}

bool SecureUserDataObject::add(const std::string& property, std::int32_t amount, bool earned,
                               const std::string& name, const Value& type, const Value& subtype) {
    // The flag selects the part that grows: an earned amount of cash goes to "freeCash", a bought
    // one to "cash".
    const bool done = earnTrackedProperty(earned ? freeComponent(property) : property, amount, name,
                                          type, subtype);
    if (done) onChange();
    return done;
}

bool SecureUserDataObject::spend(const std::string& property, std::int32_t amount,
                                 const std::string& name, const Value& type, const Value& subtype) {
    const std::string free = freeComponent(property);
    const std::int32_t earnedPart = number(free);
    // Both parts are added in 64 bits and without the clamp of total(), so the comparison below
    // uses the exact sum.
    const std::int64_t held = static_cast<std::int64_t>(earnedPart) + number(property);
    if (static_cast<std::int64_t>(amount) > held) {
        Debug::Assert(false, "negative spending on " + property, Debug::LEVEL_ERROR);
        return false;
    }
    if (amount < 0) {
        Debug::Assert(false, "negative spending on " + property, Debug::LEVEL_ERROR);
        return false;
    }
    bool done = true;
    // With 30 earned and 100 bought, spending 20 touches only the earned part, while spending 50
    // takes the 30 and then 20 from the bought part.
    if (amount < earnedPart) {
        done = spendTrackedProperty(free, amount, name, type, subtype);
    } else {
        if (earnedPart > 0) done = spendTrackedProperty(free, earnedPart, name, type, subtype);
        // Spending exactly the earned part leaves a rest of 0, which spendTrackedProperty accepts
        // as done. A negative earned part counts as 0 here, so that it does not enlarge the rest.
        const std::int32_t rest = amount - std::max(earnedPart, 0);
        // The bought part is touched only when the earned part was really taken; a refused first
        // write ends the spending here.
        if (done) done = spendTrackedProperty(property, rest, name, type, subtype);
    }
    onChange();
    return done;
}

bool SecureUserDataObject::earnTrackedProperty(const std::string& property, std::int32_t amount,
                                               const std::string& name, const Value& type,
                                               const Value& subtype) {
    if (amount < 0) {
        Debug::Assert(false, "negative spending on " + property, Debug::LEVEL_ERROR);
        return false;
    }
    const std::int32_t before = number(property);
    setValue(property, Clamp32(static_cast<std::int64_t>(before) + amount));
    // The suffix goes on the part's own name, giving "cashEarned" or "freeCashEarned", so the
    // events tell bought and earned amounts apart.
    DataManager::Get().trackKontagentEvent(name, amount, Value(property + "Earned"), type, subtype);
    // A changed field is the sign that the write was accepted. An amount of 0 changes nothing and
    // still counts as done; adding 5 to a balance already at 2147483647 changes nothing either and
    // answers false.
    return number(property) != before || amount == 0;
}

bool SecureUserDataObject::spendTrackedProperty(const std::string& property, std::int32_t amount,
                                                const std::string& name, const Value& type,
                                                const Value& subtype) {
    if (amount < 0) {
        Debug::Assert(false, "negative spending on " + property, Debug::LEVEL_ERROR);
        return false;
    }
    const std::int32_t before = number(property);
    setValue(property, Clamp32(static_cast<std::int64_t>(before) - amount));
    DataManager::Get().trackKontagentEvent(name, amount, Value(property + "Spent"), type, subtype);
    // The same read-back as in earnTrackedProperty; spend() depends on this answer between its two
    // steps.
    return number(property) != before || amount == 0;
}

// ---- Promo bits ----

BitField& SecureUserDataObject::promoBits() {
    if (!mPromoBits) {
        const double raw = Lang::ToNumber(getValue("promoBits"));
        // The number passes through a signed 64-bit integer because converting a negative double
        // straight to an unsigned type is undefined: -1 becomes 0xFFFFFFFF, all bits set. A field
        // that gives no finite number starts with no bits.
        mPromoBits.emplace(std::isfinite(raw) ? static_cast<std::uint32_t>(
                                                    static_cast<std::int64_t>(raw) & 0xFFFFFFFF)
                                              : 0u);
    }
    return *mPromoBits;
}

bool SecureUserDataObject::getPromoBit(std::int32_t bit) {
    return promoBits().isBitSet(bit);
}

void SecureUserDataObject::setPromoBit(std::int32_t bit, bool on) {
    // The change is made on a copy, so the cached set never holds a bit that the field has not
    // accepted.
    BitField bits = promoBits();
    bits.setBit(bit, on);
    setValue("promoBits", static_cast<double>(bits.rawBits()));
    // The set follows the field: a refused write leaves both as they were.
    mPromoBits.reset();
    promoBits();
}

// ---- Regenerating values ----

std::int32_t SecureUserDataObject::getRegenProperty(const std::string& property, std::int32_t max,
                                                    std::int32_t regenPeriod,
                                                    std::int32_t regenAmount) const {
    const std::int32_t stored = number(property);
    // The early return also keeps a zero period away from the division below.
    if (stored >= max || regenPeriod <= 0) return stored;
    const std::int64_t base = Lang::ToInt32(Lang::ToNumber(getValue(property + kTimeSuffix)));
    // Only whole periods count. With 2 stored, a maximum of 5, a period of 60, an amount of 1 and
    // a base of 1000, time 1150 gives 2 periods and reads as 4; time 1300 gives 5 periods, and the
    // resulting 7 is cut to 5. Nothing is written back.
    const std::int64_t periods = FloorDiv(Now() - base, regenPeriod);
    return Clamp32(std::min<std::int64_t>(
        max, static_cast<std::int64_t>(stored) + periods * static_cast<std::int64_t>(regenAmount)));
}

// Moves the time base to now, so progress within the running period is lost; changeRegenProperty
// is the one that keeps it.
std::int32_t SecureUserDataObject::setRegenProperty(const std::string& property,
                                                    std::int32_t value) {
    setValue(property + kTimeSuffix, static_cast<double>(Now()));
    setValue(property, value);
    return value;
}

std::int32_t SecureUserDataObject::changeRegenProperty(const std::string& property,
                                                       std::int32_t diff, std::int32_t max,
                                                       std::int32_t regenPeriod,
                                                       std::int32_t regenAmount) {
    // The regenerated value has to be read before the time base is rewritten below, since it
    // depends on the old base.
    const std::int32_t current = getRegenProperty(property, max, regenPeriod, regenAmount);
    const std::int64_t changed = static_cast<std::int64_t>(current) + diff;
    const std::int64_t now = Now();
    std::int64_t base = now;
    // A value at the maximum has no running period, so the clock starts afresh at now when it
    // drops below, and also when the change fills it up.
    if (current < max && changed < max && regenPeriod > 0) {
        const std::int64_t old = Lang::ToInt32(Lang::ToNumber(getValue(property + kTimeSuffix)));
        // Keeps the part of the period already waited. With a period of 60, an old base of 1000
        // and now at 1150, the remainder is 30 and the base becomes 1120, so the next amount is
        // due at 1180 as before.
        base = now - ((now - old) % regenPeriod);
    }
    setValue(property + kTimeSuffix, static_cast<double>(base));
    // The stored value is capped but the answer is not: 4 plus 3 with a maximum of 5 stores 5 and
    // answers 7, which lets the caller see the surplus.
    setValue(property, Clamp32(std::min<std::int64_t>(changed, max)));
    return Clamp32(changed);
}

std::string SecureUserDataObject::regenPropertyTimeTillUpdateString(const std::string& property,
                                                                    std::int32_t max,
                                                                    std::int32_t regenPeriod,
                                                                    std::int32_t regenAmount) {
    if (getRegenProperty(property, max, regenPeriod, regenAmount) >= max || regenPeriod <= 0)
        return "--:--";
    const std::int64_t base = Lang::ToInt32(Lang::ToNumber(getValue(property + kTimeSuffix)));
    // With a period of 300 and 310 seconds since the base, 10 seconds of the current period are
    // gone and the clock shows 290 seconds. Exactly on a boundary it shows the full period.
    return StringUtil::CreateClockCountdown(
        static_cast<double>(regenPeriod - ((Now() - base) % regenPeriod)));
}

// ---- Promo codes ----

bool SecureUserDataObject::canActivatePromoCode(const std::string& code) {
    // The default is 0, so a code without a field yet counts as unused.
    return getOrCreate(PROMO_CODE_PREFIX + code, 0) == 0;
}

bool SecureUserDataObject::activatePromoCode(const std::string& code) {
    if (!canActivatePromoCode(code)) return false;
    setValue(PROMO_CODE_PREFIX + code, 1);
    return true;
}

void SecureUserDataObject::clearPromoCode(const std::string& code) {
    if (SessionData::Get().devMode()) setValue(PROMO_CODE_PREFIX + code, 0);
}

// ---- Daily activity ----

namespace {

std::int64_t Period() {
    return SessionData::Get().dailyActivityTimestamp();
}

// A whole period was missed since the last completion.
bool Lapsed(std::int32_t lastCompleted) {
    // The margin of one and a half periods separates the cases clearly: a completion one period
    // back is within it and keeps the streak, one two periods back is outside it.
    return static_cast<double>(lastCompleted) <
           static_cast<double>(Period()) - 1.5 * SessionData::dailyActivityResetPeriod();
}

}  // namespace

bool SecureUserDataObject::canAttemptDailyAct() const {
    // Tests for inequality, not for an older stamp, so the 0 written by resetDailyActAttempts also
    // permits an attempt.
    return number("dailyActLastAttempted") != Period();
}

bool SecureUserDataObject::completedDailyActToday() const {
    return number("dailyActLastCompleted") == Period();
}

std::int32_t SecureUserDataObject::dailyActStreak() const {
    if (Lapsed(number("dailyActLastCompleted"))) return 0;
    const std::int32_t stored = number("dailyActStreak");
    // A full streak stays visible for the period in which it was reached, then reads as 0. With a
    // maximum of 7 it shows 7 that day and 0 the next, and the next completion starts again at 1.
    if (stored >= maxDailyActStreak() && !completedDailyActToday()) return 0;
    return stored;
}

std::int32_t SecureUserDataObject::dailyActTotalStreak() const {
    if (Lapsed(number("dailyActLastCompleted"))) return 0;
    // No maximum applies here, so after a full streak of 7 the total goes on to 8 while the other
    // count restarts at 1.
    return number("dailyActTotalStreak");
}

double SecureUserDataObject::dailyActPercent() const {
    if (canAttemptDailyAct()) return 1;
    // The fraction of a day since the period began: 21600 seconds give 0.25.
    return static_cast<double>(Now() - Period()) / 86400.0;
}

void SecureUserDataObject::attemptDailyAct() {
    // The period's own stamp is stored, not the current time, because canAttemptDailyAct compares
    // for equality with it.
    setValue("dailyActLastAttempted", static_cast<double>(Period()));
    setValue("dailyActNumAttempts", dailyActNumAttempts() + 1);
}

void SecureUserDataObject::completedDailyAct(const Callback& rewardCallback) {
    // A second completion in the same period does nothing: no count rises and the callback is not
    // called.
    if (completedDailyActToday()) return;
    // Both streaks are read before any of the writes below. Once dailyActLastCompleted is updated,
    // a lapsed streak would look alive and be continued.
    const std::int32_t streak = dailyActStreak() + 1;
    const std::int32_t totalStreak = dailyActTotalStreak() + 1;
    setValue("dailyActStreak", streak);
    setValue("dailyActTotalStreak", totalStreak);
    setValue("dailyActLastCompleted", static_cast<double>(Period()));
    // The streak is read after the completion stamp is stored; before that, a streak that has just
    // reached the maximum would read as 0.
    if (rewardCallback) FunctionUtil::CallWithOptionalArgs(rewardCallback, Value(dailyActStreak()));
}

// ---- Last save time ----

std::int32_t SecureUserDataObject::lastSaveTimestamp() {
    return getOrCreate("lastSaveTimestamp", static_cast<double>(Now()));
}

void SecureUserDataObject::setLastSaveTimestamp() {
    setValue("lastSaveTimestamp", static_cast<double>(Now()));
}

// ---- Serialised form ----

Value SecureUserDataObject::serializedObject() const {
    const Value serialized = DataObject::serializedObject();
    // The protection goes in as an object and is not read back by setSerializedObject, which
    // builds its own from the restored map.
    serialized.set("secure", mSecure ? Value(mSecure) : Value::Null());
    // Null means that the bits have not been decoded, which is different from a decoded set with
    // no bits.
    serialized.set("promo",
                   mPromoBits ? Value(static_cast<double>(mPromoBits->rawBits())) : Value::Null());
    return serialized;
}

void SecureUserDataObject::setSerializedObject(const Value& serialized) {
    DataObject::setSerializedObject(serialized);
    // Without a number under "promo" the set stays empty, and the first use decodes it from the
    // restored field.
    mPromoBits.reset();
    const Value& promo = serialized["promo"];
    if (promo.isNumber())
        mPromoBits.emplace(static_cast<std::uint32_t>(static_cast<std::int64_t>(promo.asNumber())));
    // This comes after the base has restored the map, so the new snapshot describes the restored
    // content.
    if (data().isBag()) bindProtection();
}

}  // namespace tulvane
