#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/data/DataContainer.h"
#include "framework/data/RecordImage.h"

namespace tulvane {

class DataObject;

// Makes a new, empty record of one record class.
using RecordFactory = std::function<std::shared_ptr<DataObject>()>;

// A saved record: one property bag of values, which is what the server stores, filed
// under a record key (and, inside a collection, a field key) for a user id. Record
// classes keep all their saved state in the bag. The record also keeps countdowns in
// its bag under "countdownList", so that they are saved with it.
class DataObject : public DataContainer {
public:
    static inline const std::string TYPE = "object";
    // The type of a record's export.
    static inline const std::string XML_TYPE = "DataObject";
    static inline const std::string COUNTDOWNS = "countdownList";
    static inline const std::string COUNTDOWN_TOTAL_SUFFIX = "total";
    static inline const std::string COUNTDOWN_REMANING_SUFFIX = "remaining";
    static inline const std::string COUNTDOWN_SPEED_SUFFIX = "speed";
    static inline const std::string COUNTDOWN_LAST_STORED_SUFFIX = "lastStored";
    static inline const std::string COUNTDOWN_COMPLETED_SUFFIX = "completed";

    std::shared_ptr<DataContainer> newInstance() const override;
    // A factory of a record class T.
    template <class T>
    static RecordFactory Factory() {
        return [] { return std::make_shared<T>(); };
    }

    // Keeps the bag it is given (no copy). False refuses the record.
    virtual bool setupFromData(const Value& uid, const std::string& key, const Value& fieldKey,
                               const Value& data);
    // Sets the record up from its export: that user id, the export's key, no field key
    // and its content. False, with a warning, for an element that is no record's export.
    bool setupFromXML(const Value& uid, const pugi::xml_node& xml) override;
    virtual void setupNew(const Value& uid, const std::string& key, const Value& fieldKey);
    // The record is removed from the store: its countdowns end.
    virtual void destroy();
    void onReady() override;
    // A deep copy of the bag, the key, the field key and the no-update flag; not the
    // user id.
    void cloneFrom(const DataContainer& from) override;
    // Of the record's own class, with the key, the field key, the no-update flag and
    // the bag as an image (a deep copy when the bag holds what an image does not keep).
    std::shared_ptr<DataContainer> snapshotCopy() const override;
    // A snapshot copy takes a bag's image as its bag, with updates allowed.
    void takeImage(const RecordImage& image);
    void cleanup() override {}
    void queueDeleteActions() override;
    void queueAddActions() override;
    void queueDifferenceActions(const DataContainer& from) override;

    // Countdowns: seconds of progress at a speed, counted on the session clock.
    virtual void setCountdown(const std::string& id, double seconds, double speed = 1);
    virtual void clearCountdown(const std::string& id);
    double getCountdownRemainingRaw(const std::string& id);
    double getCountdownRemainingTime(const std::string& id);
    bool hasCountdown(const std::string& id);
    bool isCountdownComplete(const std::string& id);
    bool isCountdownPaused(const std::string& id);
    double getCountdownSpeed(const std::string& id);
    void pauseCountdown(const std::string& id) { setCountdownSpeed(id, 0); }
    double getCountdownProgress(const std::string& id);
    virtual void setCountdownSpeed(const std::string& id, double speed);

    bool noUpdate() const { return mNoUpdate; }
    void setNoUpdate(bool on) { mNoUpdate = on; }
    std::string key() const override { return mKey; }
    Value uid() const override { return mUid; }
    std::string dataType() const override { return TYPE; }
    // The live bag itself.
    const Value& persistentData() const { return data(); }
    const Value& data() const {
        if (mImage) readImageBack();
        return mData;
    }
    // None for a top-level record.
    const Value& fieldKey() const { return mFieldKey; }
    // Whether its additions and changes travel as guarded values.
    virtual bool hashable() const { return false; }

    // {id: user id, key, data, fieldKey, update: the no-update flag}.
    virtual Value serializedObject() const;
    virtual void setSerializedObject(const Value& serialized);

    // The export under the class name: first drops the server's bookkeeping values
    // ("redis_key", "redis_time") from the live bag. Throws GameError for a bag that
    // JSON cannot write.
    pugi::xml_document getXML(const std::string& objectClass);
    // A new, empty record of the registered class that the export names; none, with a
    // warning, for a name that no class registered.
    static std::shared_ptr<DataObject> CreateFromXML(const pugi::xml_node& xml);

protected:
    void unregisterCountdown(const std::string& id);
    void registerCountdown(const std::string& id);
    void finishedCountdown(const Value& context);
    virtual void countdownComplete(const Value& context) { (void)context; }

    virtual void createIfNull(const std::string& property, const Value& val);
    Value getValue(const std::string& property) const;
    virtual void setValue(const std::string& property, const Value& val);
    virtual std::int32_t getOrCreate(const std::string& property, double initVal = 0);
    virtual Value getOrCreateString(const std::string& property, const Value& initVal = "");
    virtual double getOrCreateNumber(const std::string& property, double initVal = 0);
    virtual Value getOrCreateObject(const std::string& property, const Value& initVal = Value());
    virtual bool getOrCreateBoolean(const std::string& property, bool initVal = false);

private:
    // The "countdownList" bag, made when missing; and one countdown's entry, or none.
    Value countdowns();
    Value countdown(const std::string& id);
    // min(remaining, (now - lastStored) x speed).
    static double Elapsed(const Value& entry, double now);
    static double Now();
    Callback finishedCallback();
    // Stores initVal when the value under the property does not read as a number.
    void storeUnlessNumber(const std::string& property, const Value& initVal);

    // A snapshot copy's bag is its image until something reads it.
    void readImageBack() const;

    // Beside the bag: the save pass reads the two together for every record.
    bool mNoUpdate = false;
    mutable Value mData;
    mutable std::optional<RecordImage> mImage;
    std::string mKey;
    Value mFieldKey = Value::Null();
    Value mUid = Value::Null();
};

}  // namespace tulvane
