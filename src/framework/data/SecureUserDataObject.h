#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/BitField.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/data/DataObject.h"
#include "framework/data/SecureObject.h"

namespace tulvane {

// The protected base of the player's record. Every write of a field is a checked
// write: the whole record is first checked against a masked snapshot taken at the
// previous accepted write, and the value is stored (and the snapshot taken again) only
// when the record is as that snapshot left it. A failed check has reported itself;
// the write is dropped and every later one fails too, until something re-takes the
// snapshot unchecked. The check also runs at every save pass, and the record's updates
// travel as guarded values.
//
// Beside the protection: two currencies, each a bought part and an earned part
// ("free" + the name) with the earned part spent first; sound settings; creation and
// last-visit times; one-time promo bits; values that regenerate over time; a daily
// activity with streaks; one-use promo codes; and a last-save time.
//
// A gain or a spending that would leave a part negative (a spending beyond the total,
// or a negative amount) is reported and refused: the balance stays as it was.
class SecureUserDataObject : public DataObject {
public:
    static inline const std::string KEY = "user";
    static inline const std::string CASH = "cash";
    static inline const std::string PREMIUM = "premium";
    static inline const std::string PROMO_CODE_PREFIX = "PROMO_CODE_ACTIVATED:";

    std::shared_ptr<DataContainer> newInstance() const override;

    // The session player's record as this class (none before it is loaded).
    static std::shared_ptr<SecureUserDataObject> Me();

    bool setupFromData(const Value& uid, const std::string& key, const Value& fieldKey,
                       const Value& data) override;
    virtual void generateNew(const Value& uid);

    bool musicOn() const { return Lang::ToBoolean(getValue("musicOn")); }
    void setMusicOn(bool on);
    bool soundOn() const { return Lang::ToBoolean(getValue("soundOn")); }
    void setSoundOn(bool on);

    // The totals: bought part plus earned part.
    std::int32_t cash() const { return total(CASH); }
    std::int32_t premium() const { return total(PREMIUM); }
    std::int32_t getPremium() const { return premium(); }
    // Whether the change was made.
    virtual bool addCash(std::int32_t amount, bool earned, const std::string& name,
                         const Value& type = Value(), const Value& subtype = Value());
    bool addPremium(std::int32_t amount, bool earned, const std::string& name,
                    const Value& type = Value(), const Value& subtype = Value());
    bool spendCash(std::int32_t amount, const std::string& name, const Value& type = Value(),
                   const Value& subtype = Value());
    bool spendPremium(std::int32_t amount, const std::string& name, const Value& type = Value(),
                      const Value& subtype = Value());

    bool validate() const override;
    bool hashable() const override { return true; }
    // Re-takes the snapshot without a check, for changes made to nested values in place.
    void writeChanges();

    bool getPromoBit(std::int32_t bit);
    void setPromoBit(std::int32_t bit, bool on);

    std::string regenPropertyTimeTillUpdateString(const std::string& property, std::int32_t max,
                                                  std::int32_t regenPeriod,
                                                  std::int32_t regenAmount);

    bool canActivatePromoCode(const std::string& code);
    bool activatePromoCode(const std::string& code);
    // Only in developer mode.
    void clearPromoCode(const std::string& code);

    bool canAttemptDailyAct() const;
    bool completedDailyActToday() const;
    std::int32_t dailyActStreak() const;
    std::int32_t dailyActTotalStreak() const;
    std::int32_t previousDailyActStreak() const { return number("dailyActStreak"); }
    std::int32_t previousDailyActTotalStreak() const { return number("dailyActTotalStreak"); }
    std::int32_t dailyActLastCompleted() const { return number("dailyActLastCompleted"); }
    std::int32_t dailyActNumAttempts() const { return number("dailyActNumAttempts"); }
    void setDailyActNumAttempts(std::int32_t attempts) {
        setValue("dailyActNumAttempts", attempts);
    }
    double dailyActPercent() const;
    void attemptDailyAct();
    // The callback gets the new streak.
    void completedDailyAct(const Callback& rewardCallback = nullptr);
    void resetDailyActAttempts() { setValue("dailyActLastAttempted", 0); }

    std::int32_t lastSaveTimestamp();
    void setLastSaveTimestamp();

    void setCountdown(const std::string& id, double seconds, double speed = 1) override;
    void clearCountdown(const std::string& id) override;
    void setCountdownSpeed(const std::string& id, double speed) override;

    // The base's form with `secure` (the protection) and `promo` (the promo bits);
    // writing it binds a new protection to the restored map.
    Value serializedObject() const override;
    void setSerializedObject(const Value& serialized) override;

protected:
    void setValue(const std::string& property, const Value& val) override;

    std::int32_t dateCreated() const { return number("dateCreated"); }
    // A field as a signed 32-bit number (0 when absent or not a number).
    std::int32_t number(const std::string& property) const;
    static std::int64_t Now();

    bool add(const std::string& property, std::int32_t amount, bool earned, const std::string& name,
             const Value& type, const Value& subtype);
    bool spend(const std::string& property, std::int32_t amount, const std::string& name,
               const Value& type, const Value& subtype);
    bool earnTrackedProperty(const std::string& property, std::int32_t amount,
                             const std::string& name, const Value& type, const Value& subtype);
    bool spendTrackedProperty(const std::string& property, std::int32_t amount,
                              const std::string& name, const Value& type, const Value& subtype);
    static std::string freeComponent(const std::string& name);

    // The value N regenerates by `regenAmount` per `regenPeriod` seconds since its time
    // base N + "Time", up to `max`; a stored value at or above `max` reads as stored.
    std::int32_t getRegenProperty(const std::string& property, std::int32_t max,
                                  std::int32_t regenPeriod, std::int32_t regenAmount) const;
    std::int32_t setRegenProperty(const std::string& property, std::int32_t value);
    // Answers the value after the change, not capped.
    std::int32_t changeRegenProperty(const std::string& property, std::int32_t diff,
                                     std::int32_t max, std::int32_t regenPeriod,
                                     std::int32_t regenAmount);

    virtual std::int32_t maxDailyActStreak() const { return 7; }

private:
    std::int32_t total(const std::string& property) const;
    void bindProtection();
    BitField& promoBits();
    void applySoundSettings() const;

    std::shared_ptr<SecureObject> mSecure;
    std::optional<BitField> mPromoBits;
};

}  // namespace tulvane
