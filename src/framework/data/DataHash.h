#pragma once

#include <memory>
#include <string>

#include "framework/data/DataContainer.h"
#include "framework/data/DataObject.h"

namespace tulvane {

// A keyed collection of records: field key to record, in the order the records came.
// The client never adds or deletes a whole collection; it compares record by record.
class DataHash : public DataContainer {
public:
    static inline const std::string TYPE = "hash";
    // The type of a collection's export.
    static inline const std::string XML_TYPE = "DataHash";

    std::shared_ptr<DataContainer> newInstance() const override;

    // One record of the class per member of `data` (field key to bag); records that
    // refuse their bag are left out. Always true.
    virtual bool setupFromData(const Value& uid, const std::string& key, const Value& data,
                               const RecordFactory& objectClass);
    // Sets the collection up from its export, with records of the registered class that
    // it names. False, with a warning, for an element that is no collection's export,
    // a member that is not a record's bag or a class name that no class registered.
    bool setupFromXML(const Value& uid, const pugi::xml_node& xml) override;
    virtual void setupNew(const Value& uid, const std::string& key);
    // One more than the largest field key read as an integer, as text; "1" when empty.
    std::string nextObjectId() const;

    // Copies of every record, each of its own class; not the user id.
    void cloneFrom(const DataContainer& from) override;
    // Of each record its snapshot copy.
    std::shared_ptr<DataContainer> snapshotCopy() const override;
    // Drops the field keys whose record is none.
    void cleanup() override;
    void queueAddActions() override;
    void queueDeleteActions() override;
    void queueDifferenceActions(const DataContainer& from) override;
    std::string key() const override { return mKey; }
    Value uid() const override { return mUid; }
    std::string dataType() const override { return TYPE; }

    void deleteField(const std::string& fieldKey);
    void deleteAll();
    // The record, or none.
    std::shared_ptr<DataObject> getField(const std::string& fieldKey) const;
    void setField(const std::string& fieldKey, const std::shared_ptr<DataObject>& val);
    // The live map of field key to record.
    const Value& objectList() const { return mObjectList; }

    // {objList: the field map, key, id: user id}.
    virtual Value serializedObject() const;
    virtual void setSerializedObject(const Value& serialized);

    // The export under the record class name, its content a bag from field key to record
    // bag: first drops the server's bookkeeping values ("redis_key", "redis_time") from
    // each record's live bag. Throws GameError for a bag that JSON cannot write.
    pugi::xml_document getXML(const std::string& objectClass);

private:
    Value mObjectList = Value::NewBag();
    std::string mKey;
    Value mUid = Value::Null();
};

}  // namespace tulvane
