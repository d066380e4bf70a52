#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/BitField.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/data/DataObject.h"
#include "framework/data/SecureInt.h"

namespace tulvane {

// The older base of the player's record: instead of checking the whole record, it
// guards its integer fields one by one, each with a `SecureInt`. A subclass names the
// guarded fields and their initial values (`secureValues`); the currencies, level and
// xp, the regenerating values and the daily activity read and write only through them,
// and a write of a field that is not guarded is ignored. The sound settings, promo
// bits, promo codes and the graphics quality are plain writes.
//
// As in the newer base, a spending beyond the total or a negative amount is reported
// and refused.
class BaseUserDataObject : public DataObject {
public:
    static inline const std::string KEY = "user";
    static inline const std::string CASH = "cash";
    static inline const std::string PREMIUM = "premium";
    static inline const std::string PROMO_CODE_PREFIX = "PROMO_CODE_ACTIVATED:";
    static inline const std::string FAILURE_TEXT = "Game over man, Game over!";

    // The graphics quality lives above the records: the start-up connects `apply` (a
    // stored quality takes effect) and `watch` (every new quality is stored).
    struct QualityLink {
        std::function<void(const std::string&)> apply;
        std::function<void(const Callback&)> watch;
    };
    static inline QualityLink Quality;

    BaseUserDataObject();
    std::shared_ptr<DataContainer> newInstance() const override;

    // The session player's record as this class (none before it is loaded).
    static std::shared_ptr<BaseUserDataObject> Me();

    bool setupFromData(const Value& uid, const std::string& key, const Value& fieldKey,
                       const Value& data) override;
    virtual void generateNew(const Value& uid);

    bool musicOn() const { return Lang::ToBoolean(getValue("musicOn")); }
    void setMusicOn(bool on);
    bool soundOn() const { return Lang::ToBoolean(getValue("soundOn")); }
    void setSoundOn(bool on);
    std::string quality() const { return Lang::ToText(getValue("quality")); }
    void setQuality(const std::string& quality) { DataObject::setValue("quality", quality); }

    std::int32_t cash() { return total(CASH); }
    std::int32_t premium() { return total(PREMIUM); }
    std::int32_t getPremium() { return premium(); }
    // Whether the change was made.
    bool addCash(std::int32_t amount, bool earned, const std::string& name,
                 const Value& type = Value(), const Value& subtype = Value());
    bool addPremium(std::int32_t amount, bool earned, const std::string& name,
                    const Value& type = Value(), const Value& subtype = Value());
    bool spendCash(std::int32_t amount, const std::string& name, const Value& type = Value(),
                   const Value& subtype = Value());
    bool spendPremium(std::int32_t amount, const std::string& name, const Value& type = Value(),
                      const Value& subtype = Value());

    std::int32_t level() { return guarded("level"); }
    std::int32_t xp() { return guarded("xp"); }

    // Every guarded field decodes to its plain value; the first that does not raises a
    // logged, handled error.
    bool validate() const override;
    bool hashable() const override { return true; }

    bool getPromoBit(std::int32_t bit);
    void setPromoBit(std::int32_t bit, bool on);

    std::string regenPropertyTimeTillUpdateString(const std::string& property, std::int32_t max,
                                                  std::int32_t regenPeriod,
                                                  std::int32_t regenAmount);

    bool canActivatePromoCode(const std::string& code);
    bool activatePromoCode(const std::string& code);
    // Only in developer mode.
    void clearPromoCode(const std::string& code);

    bool canAttemptDailyAct();
    bool completedDailyActToday();
    std::int32_t dailyActStreak();
    std::int32_t dailyActTotalStreak();
    std::int32_t dailyActLastCompleted() { return guarded("dailyActLastCompleted"); }
    std::int32_t dailyActNumAttempts() { return guarded("dailyActNumAttempts"); }
    void attemptDailyAct();
    // The callback gets the new streak.
    void completedDailyAct(const Callback& rewardCallback = nullptr);
    void resetDailyActAttempts() { setGuarded("dailyActLastAttempted", 0); }

    // The base's form with `secure` (guarded field name to its value) and `promo` (the
    // promo bits); writing it guards the restored map again with those values.
    Value serializedObject() const override;
    void setSerializedObject(const Value& serialized) override;

protected:
    // Guarded field name to its initial value; a subclass must supply it.
    virtual Value secureValues() const;

    void setLevel(std::int32_t level) { setGuarded("level", level); }
    void setXp(std::int32_t xp) { setGuarded("xp", xp); }

    // A guarded field's value; 0, with a warning, for a field that is not guarded.
    std::int32_t guarded(const std::string& property);
    // Ignored for a field that is not guarded; otherwise the change watchers hear of it.
    void setGuarded(const std::string& property, std::int32_t value);
    static std::int64_t Now();
    static std::string freeComponent(const std::string& name);

    bool add(const std::string& property, std::int32_t amount, bool earned, const std::string& name,
             const Value& type, const Value& subtype);
    bool spend(const std::string& property, std::int32_t amount, const std::string& name,
               const Value& type, const Value& subtype);

    std::int32_t getRegenProperty(const std::string& property, std::int32_t max,
                                  std::int32_t regenPeriod, std::int32_t regenAmount);
    std::int32_t setRegenProperty(const std::string& property, std::int32_t value);
    std::int32_t changeRegenProperty(const std::string& property, std::int32_t diff,
                                     std::int32_t max, std::int32_t regenPeriod,
                                     std::int32_t regenAmount);

    virtual std::int32_t maxDailyActStreak() const { return 7; }

private:
    std::int32_t total(const std::string& property);
    void makeGuards();
    void onGuardFailure();
    BitField& promoBits();
    void applySoundSettings() const;

    std::map<std::string, std::shared_ptr<SecureInt>> mSecure;
    std::optional<BitField> mPromoBits;
};

}  // namespace tulvane
