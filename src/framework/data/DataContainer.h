#pragma once

#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "framework/core/datatypes/BitField.h"
#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/data/WatcherData.h"

namespace tulvane {

// What the data store holds under a record key for a user id: a record or a keyed
// collection of records. A container copies itself for the snapshot of the last save,
// compares itself with such a copy and queues the actions that bring the server to
// its state, and tells its change watchers about changes.
class DataContainer : public Instance, public std::enable_shared_from_this<DataContainer> {
public:
    static constexpr int CHANGE_TYPE_ANY = 0;
    static constexpr int CHANGE_TYPE_RENDER = 1;
    static constexpr int CHANGE_TYPE_UI = 2;

    DataContainer() = default;
    ~DataContainer() override = default;
    DataContainer(const DataContainer&) = delete;
    DataContainer& operator=(const DataContainer&) = delete;

    // A new, empty container of this one's own class: the start of its copy.
    virtual std::shared_ptr<DataContainer> newInstance() const;

    virtual void cloneFrom(const DataContainer& from);
    // A copy for the snapshot of the last save, which the save pass only compares with
    // (and reads back when asked): a record may keep its bag there as a compact image.
    virtual std::shared_ptr<DataContainer> snapshotCopy() const;
    virtual void cleanup();
    virtual std::string dataType() const;
    // The record key.
    virtual std::string key() const;
    // The owner's user id; none for a copy.
    virtual Value uid() const;
    virtual bool validate() const { return true; }
    virtual void queueDeleteActions();
    virtual void queueAddActions();
    virtual void queueDifferenceActions(const DataContainer& from);

    // Registering returns the watcher as listed: a copy of it unregisters it.
    virtual Callback registerWatcherByBits(const Callback& callback, const BitField& bitField);
    // Type 0 listens to every change type, any other type only to its own.
    virtual Callback registerWatcher(const Callback& callback, int type = CHANGE_TYPE_ANY);
    virtual void unregisterAllWatchers();
    // Whether a watcher was removed.
    virtual bool unregisterWatcherByBits(const Callback& callback, const BitField& bitField);
    virtual bool unregisterWatcher(const Callback& callback, int type = CHANGE_TYPE_ANY);
    // Calls, in registration order, every watcher that listens to the change type; a
    // watcher whose object is gone is dropped instead.
    virtual void onChange(int type = CHANGE_TYPE_ANY);

    // Called once for every record at the data store's first snapshot.
    virtual void onReady() {}
    virtual bool setupFromXML(const Value& uid, const pugi::xml_node& xml);

    // The container as a value: the store, collections and watchers pass it so.
    Value asValue();

protected:
    // An exported container: its record key and its decoded content.
    struct XMLContent {
        std::string key;
        Value content;
    };

    virtual void onChangeByBits(const BitField& bitField);
    // The export of a container: an element `data` with the record key, the class name
    // and the container's type, whose child `content` holds the JSON text of `content`.
    // Throws GameError for content that JSON cannot write.
    static pugi::xml_document XMLOf(const std::string& key, const std::string& objectClass,
                                    const std::string& type, const Value& content);
    // The key and the content of an export of that type; none, with a warning, when the
    // element is not such an export or its content is not a bag.
    static std::optional<XMLContent> ReadXML(const pugi::xml_node& xml, const std::string& type);
    // Takes the server's bookkeeping values out of a record's bag.
    static void RemoveServerKeys(const Value& bag);
    // The assertion of an operation that a container class must provide.
    static void MustBeOverridden();

private:
    static BitField BitsOf(int type);

    std::unique_ptr<LiveList<WatcherData>> mWatcherList;
};

}  // namespace tulvane
