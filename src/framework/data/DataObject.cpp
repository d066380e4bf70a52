/*
 * Keeps a record's saved property bag and queues it for the server when it has changed. The value
 * helpers and countdown methods edit the bag; the record is then compared with an earlier snapshot
 * copy, and a difference queues the whole bag. A snapshot copy may hold its bag only as mImage,
 * which data() turns back into mData on first read. Countdown entries live in the bag but their
 * pending completion calls live in AsyncManager, so a change of speed or a removal updates both,
 * and onReady restores the calls from the entries.
 */
#include "framework/data/DataObject.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "framework/comm/ActionManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/RecordClassRegistry.h"

namespace tulvane {

namespace {

Value NoneAsNull(const Value& v) {
    return v.isNone() ? Value::Null() : v;
}

double NumberIn(const Value& entry, const std::string& name) {
    return Lang::ToNumber(entry[name]);
}

}  // namespace

std::shared_ptr<DataContainer> DataObject::newInstance() const {
    return std::make_shared<DataObject>();
}

// ---- Set-up and copies ----

bool DataObject::setupFromData(const Value& uid, const std::string& key, const Value& fieldKey,
                               const Value& data) {
    mUid = NoneAsNull(uid);
    mKey = key;
    mFieldKey = NoneAsNull(fieldKey);
    // An image left in place would make the next data() call overwrite the new bag.
    mImage.reset();
    mData = data;
    return true;
}

bool DataObject::setupFromXML(const Value& uid, const pugi::xml_node& xml) {
    const auto exported = ReadXML(xml, XML_TYPE);
    // A refused export leaves the record untouched. Set-up goes through the virtual setupFromData,
    // so an override of it sees imported content too.
    return exported && setupFromData(uid, exported->key, Value::Null(), exported->content);
}

void DataObject::setupNew(const Value& uid, const std::string& key, const Value& fieldKey) {
    setupFromData(uid, key, fieldKey, Value::NewBag());
}

void DataObject::destroy() {
    // Tested with has() because countdowns() would add an empty list to a record that never had
    // one.
    if (!mData.has(COUNTDOWNS)) return;
    if (const auto& list = mData[COUNTDOWNS].asBag()) {
        for (const std::string& id : list->keys()) clearCountdown(id);
    }
}

void DataObject::onReady() {
    if (!mData.has(COUNTDOWNS)) return;
    const auto& list = mData[COUNTDOWNS].asBag();
    if (!list) return;
    for (const std::string& id : list->keys()) {
        // Completion is tested first: a countdown that ran out before the record was ready
        // finishes here, whereas registerCountdown would refuse it. A paused one needs no call
        // until its speed changes.
        if (isCountdownComplete(id)) {
            finishedCountdown(Value(id));
        } else if (!isCountdownPaused(id)) {
            registerCountdown(id);
        }
    }
}

void DataObject::cloneFrom(const DataContainer& from) {
    // A copy is mostly of the record's own class: told so without a cast.
    const auto* record = typeid(from) == typeid(*this) ? static_cast<const DataObject*>(&from)
                                                       : dynamic_cast<const DataObject*>(&from);
    if (!record) {
        Debug::Assert(false, "DataObject cloned from wrong type of DataContainer",
                      Debug::LEVEL_ERROR);
        return;
    }
    mImage.reset();
    // Read through data(), since the source may be a snapshot copy that still holds an image.
    mData = ObjectUtil::Copy(record->data());
    mKey = record->mKey;
    mFieldKey = record->mFieldKey;
    mNoUpdate = record->mNoUpdate;
}

std::shared_ptr<DataContainer> DataObject::snapshotCopy() const {
    auto copy = std::static_pointer_cast<DataObject>(newInstance());
    copy->mKey = mKey;
    copy->mFieldKey = mFieldKey;
    copy->mNoUpdate = mNoUpdate;
    // An existing image is handed on, a bag that fits an image becomes one, and any other bag is
    // copied deeply. Sharing the live bag instead would let later edits reach the copy, and
    // queueDifferenceActions would find no difference.
    if (mImage) {
        copy->mImage = mImage;
    } else if (auto image = RecordImage::Of(mData)) {
        copy->mImage = std::move(image);
        copy->mData = Value();
    } else {
        copy->mData = ObjectUtil::Copy(mData);
    }
    return copy;
}

void DataObject::takeImage(const RecordImage& image) {
    mImage = image;
    mData = Value();
    mNoUpdate = false;
}

void DataObject::readImageBack() const {
    mData = mImage->value();
    mImage.reset();
}

// ---- Save actions ----

void DataObject::queueAddActions() {
    if (mNoUpdate) return;
    const auto action =
        ActionManager::Get().queueUpdateAction(Value(mKey), mFieldKey, mData, nullptr, hashable());
    // The data store finds the record that a write carries by it.
    if (action) action->setOrigin(weak_from_this().lock());
}

void DataObject::queueDeleteActions() {
    if (mNoUpdate) return;
    // A deletion never travels guarded.
    ActionManager::Get().queueUpdateAction(Value(mKey), mFieldKey, Value::Null(), nullptr, false);
}

void DataObject::queueDifferenceActions(const DataContainer& from) {
    // A snapshot's copy is of the record's own class: a record of a collection of
    // thousands is told so without a cast through its class tree.
    const auto* copy = typeid(from) == typeid(*this) ? static_cast<const DataObject*>(&from)
                                                     : dynamic_cast<const DataObject*>(&from);
    if (!copy) {
        Debug::Assert(false, "DataObject compared with wrong type of DataContainer",
                      Debug::LEVEL_ERROR);
        return;
    }
    if (mNoUpdate) return;
    // A copy made while updates were off may hold changes that were not queued, so matching it
    // proves nothing; the bag is queued without comparing.
    if (copy->mNoUpdate) {
        queueAddActions();
        return;
    }
    const bool same =
        copy->mImage ? copy->mImage->matches(mData) : ObjectUtil::Compare(mData, copy->mData);
    if (!same) queueAddActions();
}

// ---- Countdowns ----

double DataObject::Now() {
    return SessionData::Get().milliTimeStamp() / 1000.0;
}

// Countdown seconds used since lastStored, capped so that the remainder cannot drop below zero.
// With remaining 10, lastStored 100 and speed 2, now 104 gives min(10, 8) = 8 and now 110 gives
// min(10, 20) = 10.
double DataObject::Elapsed(const Value& entry, double now) {
    const double remaining = NumberIn(entry, COUNTDOWN_REMANING_SUFFIX);
    const double progress = (now - NumberIn(entry, COUNTDOWN_LAST_STORED_SUFFIX)) *
                            NumberIn(entry, COUNTDOWN_SPEED_SUFFIX);
    return std::min(remaining, progress);
}

// Returns the list held in the bag, so changes to it are saved with the record. The first call
// adds the list, even from a query such as hasCountdown. Without a bag the result is none.
Value DataObject::countdowns() {
    if (!mData.isBag()) return Value();
    if (!mData.has(COUNTDOWNS)) mData.set(COUNTDOWNS, Value::NewBag());
    return mData[COUNTDOWNS];
}

Value DataObject::countdown(const std::string& id) {
    const Value& entry = countdowns()[id];
    return entry.isBag() ? entry : Value();
}

void DataObject::setCountdown(const std::string& id, double seconds, double speed) {
    const Value list = countdowns();
    if (!list.isBag()) return;
    Value entry = countdown(id);
    if (entry.isNone()) {
        entry = Value::NewBag();
        list.set(id, entry);
    }
    // A countdown set anew keeps no completion call of its earlier run, also when it
    // starts paused.
    unregisterCountdown(id);
    entry.set(COUNTDOWN_TOTAL_SUFFIX, seconds);
    entry.set(COUNTDOWN_REMANING_SUFFIX, seconds);
    entry.set(COUNTDOWN_LAST_STORED_SUFFIX, Now());
    entry.set(COUNTDOWN_COMPLETED_SUFFIX, 0);
    // Speed starts at 0 so that setCountdownSpeed sees a change and registers the call. A
    // requested speed of 0 returns early there and leaves the countdown paused.
    entry.set(COUNTDOWN_SPEED_SUFFIX, 0);
    setCountdownSpeed(id, speed);
}

void DataObject::setCountdownSpeed(const std::string& id, double speed) {
    const Value entry = countdown(id);
    if (entry.isNone() || speed == NumberIn(entry, COUNTDOWN_SPEED_SUFFIX)) return;
    const double now = Now();
    // Progress is settled at the old speed before the new one is stored, or the new speed would
    // also apply to past time. Ten seconds at speed 1, changed to 2 after four, give completed 4
    // and remaining 6, due in 3 real seconds.
    const double elapsed = Elapsed(entry, now);
    entry.set(COUNTDOWN_COMPLETED_SUFFIX, NumberIn(entry, COUNTDOWN_COMPLETED_SUFFIX) + elapsed);
    entry.set(COUNTDOWN_REMANING_SUFFIX, NumberIn(entry, COUNTDOWN_REMANING_SUFFIX) - elapsed);
    entry.set(COUNTDOWN_LAST_STORED_SUFFIX, now);
    entry.set(COUNTDOWN_SPEED_SUFFIX, speed);
    if (speed == 0) {
        unregisterCountdown(id);
    } else {
        registerCountdown(id);
    }
}

void DataObject::clearCountdown(const std::string& id) {
    // Held by value: the bag reference must not outlive the list it came from.
    const Value all = countdowns();
    if (const auto& list = all.asBag()) list->remove(id);
    unregisterCountdown(id);
}

// Countdown seconds left, not divided by speed: ten seconds at speed 2 leave 8 after one real
// second, while getCountdownRemainingTime gives 8 / 2 = 4.
double DataObject::getCountdownRemainingRaw(const std::string& id) {
    const Value entry = countdown(id);
    if (entry.isNone()) return 0;
    return NumberIn(entry, COUNTDOWN_REMANING_SUFFIX) - Elapsed(entry, Now());
}

double DataObject::getCountdownRemainingTime(const std::string& id) {
    const Value entry = countdown(id);
    if (entry.isNone()) return 0;
    return getCountdownRemainingRaw(id) / NumberIn(entry, COUNTDOWN_SPEED_SUFFIX);
}

// The finished fraction of the total. completed holds what earlier speed changes settled, and
// Elapsed adds the current stretch: total 10, completed 4 and one second at speed 2 give (4 + 2) /
// 10 = 0.6.
double DataObject::getCountdownProgress(const std::string& id) {
    const Value entry = countdown(id);
    if (entry.isNone()) return 0;
    return (NumberIn(entry, COUNTDOWN_COMPLETED_SUFFIX) + Elapsed(entry, Now())) /
           NumberIn(entry, COUNTDOWN_TOTAL_SUFFIX);
}

bool DataObject::hasCountdown(const std::string& id) {
    return !countdown(id).isNone();
}

bool DataObject::isCountdownComplete(const std::string& id) {
    // A missing countdown counts as complete, because finishedCountdown removes the entry.
    return !hasCountdown(id) || getCountdownRemainingRaw(id) <= 0;
}

bool DataObject::isCountdownPaused(const std::string& id) {
    const Value entry = countdown(id);
    return !entry.isNone() && NumberIn(entry, COUNTDOWN_SPEED_SUFFIX) == 0;
}

double DataObject::getCountdownSpeed(const std::string& id) {
    const Value entry = countdown(id);
    return entry.isNone() ? 0 : NumberIn(entry, COUNTDOWN_SPEED_SUFFIX);
}

Callback DataObject::finishedCallback() {
    // The delayed call must not reach a record that the store has already dropped.
    // Keyed by the record, it dies with it; a record that is shared is also kept
    // alive for the length of the call.
    std::weak_ptr<DataContainer> weak = weak_from_this();
    // weak is empty at this point only when no shared pointer owns the record, and the call then
    // goes through raw. Otherwise raw is null and a failed lock() drops the call.
    DataObject* raw = weak.expired() ? this : nullptr;
    return Callback::Keyed(this, [weak, raw](Value context) {
        if (raw) {
            raw->finishedCountdown(context);
        } else if (auto self = weak.lock()) {
            static_cast<DataObject*>(self.get())->finishedCountdown(context);
        }
    });
}

void DataObject::registerCountdown(const std::string& id) {
    if (!hasCountdown(id)) {
        Debug::Assert(false, "non existant countdown registered", Debug::LEVEL_ERROR);
        return;
    }
    if (isCountdownComplete(id)) {
        Debug::Assert(false, "completed countdown registered", Debug::LEVEL_ERROR);
        return;
    }
    if (isCountdownPaused(id)) {
        Debug::Assert(false, "pause countdown registered", Debug::LEVEL_ERROR);
        return;
    }
    // Keeps at most one completion call pending per id: after a speed change the earlier call
    // would fire at an outdated time.
    unregisterCountdown(id);
    AsyncManager::Get().registerDelayedFunction(finishedCallback(), Value(id),
                                                getCountdownRemainingTime(id), COUNTDOWNS);
}

// The callback is built anew here, so it has to be matched by its record key, the id and
// COUNTDOWNS, not by being the same object.
void DataObject::unregisterCountdown(const std::string& id) {
    AsyncManager::Get().unregisterDelayedFunction(finishedCallback(), Value(id), COUNTDOWNS);
}

void DataObject::finishedCountdown(const Value& context) {
    // The entry goes before the hook runs, so an override of countdownComplete can set the same id
    // again without having it wiped afterwards.
    clearCountdown(Lang::ToText(context));
    countdownComplete(context);
}

// ---- Values ----

Value DataObject::getValue(const std::string& property) const {
    return data()[property];
}

void DataObject::setValue(const std::string& property, const Value& val) {
    if (!mData.isBag()) {
        Debug::Assert(false, "setValue called on a record without data", Debug::LEVEL_ERROR);
        return;
    }
    mData.set(property, val);
}

void DataObject::createIfNull(const std::string& property, const Value& val) {
    if (!mData.has(property)) setValue(property, val);
}

void DataObject::storeUnlessNumber(const std::string& property, const Value& initVal) {
    // Replaces a missing value and one that reads as NaN. A value that reads as a number stays in
    // its stored form; the getters convert only what they return.
    if (!mData.has(property) || std::isnan(Lang::ToNumber(mData[property]))) {
        setValue(property, initVal);
    }
}

std::int32_t DataObject::getOrCreate(const std::string& property, double initVal) {
    storeUnlessNumber(property, initVal);
    return Lang::ToInt32(Lang::ToNumber(mData[property]));
}

double DataObject::getOrCreateNumber(const std::string& property, double initVal) {
    storeUnlessNumber(property, initVal);
    return Lang::ToNumber(mData[property]);
}

bool DataObject::getOrCreateBoolean(const std::string& property, bool initVal) {
    storeUnlessNumber(property, initVal);
    return Lang::ToNumber(mData[property]) != 0;
}

Value DataObject::getOrCreateString(const std::string& property, const Value& initVal) {
    if (!mData.has(property)) setValue(property, initVal);
    return mData[property];
}

Value DataObject::getOrCreateObject(const std::string& property, const Value& initVal) {
    if (!mData.has(property)) setValue(property, initVal.isNone() ? Value::NewBag() : initVal);
    return mData[property];
}

// ---- Serialised form ----

Value DataObject::serializedObject() const {
    return Value::BagOf({{"id", mUid},
                         {"key", mKey},
                         {"data", data()},
                         {"fieldKey", mFieldKey},
                         {"update", mNoUpdate}});
}

void DataObject::setSerializedObject(const Value& serialized) {
    mUid = NoneAsNull(serialized["id"]);
    mKey = serialized["key"].isNone() ? std::string() : Lang::ToText(serialized["key"]);
    mImage.reset();
    mData = serialized["data"];
    mFieldKey = NoneAsNull(serialized["fieldKey"]);
    mNoUpdate = Lang::ToBoolean(serialized["update"]);
}

// ---- Export ----

pugi::xml_document DataObject::getXML(const std::string& objectClass) {
    RemoveServerKeys(data());
    // mData can be read directly because the data() call above has already read back any image.
    return XMLOf(mKey, objectClass, XML_TYPE, mData);
}

std::shared_ptr<DataObject> DataObject::CreateFromXML(const pugi::xml_node& xml) {
    const std::string name = xml.attribute("objectClass").value();
    const RecordFactory objectClass = RecordClassRegistry::Find(name);
    if (!objectClass) {
        Debug::Warning("No record class named \"" + name + "\"");
        return nullptr;
    }
    // The record comes back without content; a call to setupFromXML with the same node fills it.
    return objectClass();
}

}  // namespace tulvane
