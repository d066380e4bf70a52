/*
 * Keeps a keyed collection of records in one bag value, mObjectList, and builds, copies, exports
 * and compares it record by record. Changes made through setField, deleteField and deleteAll end
 * in onChange, while setupNew, cloneFrom and setSerializedObject replace the bag without telling
 * the watchers. Several methods walk the bag without checking it, so mObjectList must stay a bag,
 * and the methods that replace it put a new bag where they have none. DataManager stores these
 * collections under a record key and keeps copies of them in its snapshot.
 */
#include "framework/data/DataHash.h"

#include <algorithm>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/DataManager.h"
#include "framework/data/RecordClassRegistry.h"
#include "framework/data/SnapshotDiff.h"

namespace tulvane {

std::shared_ptr<DataContainer> DataHash::newInstance() const {
    return std::make_shared<DataHash>();
}

// Adds to what the collection already holds: a member under a known field key replaces that
// record, and other records stay. Watchers are told once per accepted record, since each goes
// through setField. Without a bag or a class only the user id and the key are set.
bool DataHash::setupFromData(const Value& uid, const std::string& key, const Value& data,
                             const RecordFactory& objectClass) {
    mUid = uid.isNone() ? Value::Null() : uid;
    mKey = key;
    const auto& members = data.asBag();
    if (!members || !objectClass) return true;
    for (const auto& [fieldKey, bag] : *members) {
        auto record = objectClass();
        if (record && record->setupFromData(uid, key, Value(fieldKey), bag))
            setField(fieldKey, record);
    }
    return true;
}

bool DataHash::setupFromXML(const Value& uid, const pugi::xml_node& xml) {
    const auto exported = ReadXML(xml, XML_TYPE);
    if (!exported) return false;
    // The whole content is checked before anything is set, so a bad member leaves the collection
    // as it was. ReadXML has already refused content that is not a bag, hence the unchecked walk.
    for (const auto& [fieldKey, bag] : *exported->content.asBag()) {
        if (!bag.isBag()) {
            Debug::Warning("Exported DataHash whose record " + fieldKey + " is not a bag");
            return false;
        }
    }
    const std::string name = xml.attribute("objectClass").value();
    const RecordFactory objectClass = RecordClassRegistry::Find(name);
    // Must be caught here: setupFromData returns true even without a class and would leave a
    // collection with no records.
    if (!objectClass) {
        Debug::Warning("No record class named \"" + name + "\"");
        return false;
    }
    return setupFromData(uid, exported->key, exported->content, objectClass);
}

void DataHash::setupNew(const Value& uid, const std::string& key) {
    mUid = uid.isNone() ? Value::Null() : uid;
    mKey = key;
    mObjectList = Value::NewBag();
}

// Keys are compared as numbers, so "9" and "10" give "11". The search starts at 0, so a collection
// with the single key "-5" gives "1". After 2147483647 comes "-2147483648".
std::string DataHash::nextObjectId() const {
    std::int32_t largest = 0;
    for (const auto& [fieldKey, record] : *mObjectList.asBag()) {
        largest = std::max(largest, Lang::ToInt32(Lang::TextToNumber(fieldKey)));
    }
    // Wraps like the 32-bit count it is.
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(largest) + 1u));
}

void DataHash::cloneFrom(const DataContainer& from) {
    const auto* hash = dynamic_cast<const DataHash*>(&from);
    if (!hash) {
        Debug::Assert(false, "DataHash cloned from wrong type of DataContainer",
                      Debug::LEVEL_ERROR);
        return;
    }
    mKey = hash->mKey;
    // A new bag, because the old one may still be held by whoever took it from objectList() or
    // serializedObject().
    mObjectList = Value::NewBag();
    for (const auto& [fieldKey, value] : *hash->mObjectList.asBag()) {
        const auto* record = value.as<DataObject>();
        if (!record) continue;
        // newInstance() keeps the record's own class, so the class's own cloneFrom does the
        // copying.
        auto copy = std::static_pointer_cast<DataObject>(record->newInstance());
        copy->cloneFrom(*record);
        mObjectList.set(fieldKey, copy);
    }
}

std::shared_ptr<DataContainer> DataHash::snapshotCopy() const {
    auto copy = std::static_pointer_cast<DataHash>(newInstance());
    // The user id is left out, so the copy's uid() is Null.
    copy->mKey = mKey;
    const Bag& records = *mObjectList.asBag();
    auto copies = std::make_shared<Bag>();
    copies->reserve(records.size());
    for (const auto& [fieldKey, value] : records) {
        const auto* record = value.as<DataObject>();
        if (record) copies->set(fieldKey, record->snapshotCopy());
    }
    copy->mObjectList = Value(std::move(copies));
    return copy;
}

// setField with no record leaves its key behind holding Null. The save pass calls this before it
// compares, so such keys are gone by then.
void DataHash::cleanup() {
    ObjectUtil::RemoveNulls(mObjectList);
}

void DataHash::queueAddActions() {
    Debug::Assert(false, "we should never be creating a hash object from the client.",
                  Debug::LEVEL_ERROR);
}

void DataHash::queueDeleteActions() {
    Debug::Assert(false, "we should never be deleting a hash object from the client.",
                  Debug::LEVEL_ERROR);
}

void DataHash::queueDifferenceActions(const DataContainer& from) {
    const auto* copy = dynamic_cast<const DataHash*>(&from);
    if (!copy) {
        Debug::Assert(false, "DataHash compared with wrong type of DataContainer",
                      Debug::LEVEL_ERROR);
        return;
    }
    // The live records go first and the older copy second; swapped, the comparison would run
    // backwards.
    SnapshotDiff::Run(mObjectList, copy->mObjectList);
}

// Watchers are told even when the key was not there.
void DataHash::deleteField(const std::string& fieldKey) {
    mObjectList.asBag()->remove(fieldKey);
    onChange();
}

void DataHash::deleteAll() {
    mObjectList = Value::NewBag();
    onChange();
}

std::shared_ptr<DataObject> DataHash::getField(const std::string& fieldKey) const {
    const auto& records = mObjectList.asBag();
    const Value* held = records ? records->peek(fieldKey) : nullptr;
    DataObject* record = held ? held->as<DataObject>() : nullptr;
    // The pointer shares ownership with the held instance, so the record lives on for the caller
    // after it is removed from the collection.
    return record ? std::shared_ptr<DataObject>(held->asInstance(), record) : nullptr;
}

// An empty pointer does not remove the key but stores Null under it until cleanup(); getField
// returns none for it meanwhile.
void DataHash::setField(const std::string& fieldKey, const std::shared_ptr<DataObject>& val) {
    mObjectList.set(fieldKey, val ? Value(val) : Value::Null());
    onChange();
}

pugi::xml_document DataHash::getXML(const std::string& objectClass) {
    const Value records = Value::NewBag();
    for (const auto& [fieldKey, value] : *mObjectList.asBag()) {
        const auto* record = value.as<DataObject>();
        // Keys without a record are left out of the export.
        if (!record) continue;
        RemoveServerKeys(record->data());
        records.set(fieldKey, record->data());
    }
    return XMLOf(mKey, objectClass, XML_TYPE, records);
}

Value DataHash::serializedObject() const {
    return Value::BagOf({{"objList", mObjectList}, {"key", mKey}, {"id", mUid}});
}

// Reads the member names that serializedObject() writes. A missing or mistyped field map gives an
// empty collection, and a missing key an empty text.
void DataHash::setSerializedObject(const Value& serialized) {
    mObjectList = serialized["objList"].isBag() ? serialized["objList"] : Value::NewBag();
    mKey = serialized["key"].isNone() ? std::string() : Lang::ToText(serialized["key"]);
    mUid = serialized["id"].isNone() ? Value::Null() : serialized["id"];
}

}  // namespace tulvane
