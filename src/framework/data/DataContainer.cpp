/*
 * Gives data records their common base: defaults that report a missing override, an XML form for
 * export and import, and change watchers. A watcher is stored as a callback with a set of change
 * bits. A change is turned into bits as well, tested against those of each watcher, and the
 * matching callbacks get the container itself. Export wraps JSON text in a data element, and
 * import checks that wrapper before decoding the text.
 */
#include "framework/data/DataContainer.h"

#include "framework/core/debug/Debug.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

std::shared_ptr<DataContainer> DataContainer::newInstance() const {
    return std::make_shared<DataContainer>();
}

// The check happens at run time instead of through pure virtual methods, so this class can still
// be instantiated, as newInstance does.
void DataContainer::MustBeOverridden() {
    Debug::Assert(false, "must be overrridden", Debug::LEVEL_ERROR);
}

void DataContainer::cloneFrom(const DataContainer&) {
    MustBeOverridden();
}

// A subclass has to override both steps: newInstance decides the type of the copy and cloneFrom
// fills it. With only cloneFrom overridden, the copy would be a plain DataContainer whose own
// cloneFrom just reports.
std::shared_ptr<DataContainer> DataContainer::snapshotCopy() const {
    auto copy = newInstance();
    copy->cloneFrom(*this);
    return copy;
}
void DataContainer::cleanup() {
    MustBeOverridden();
}
void DataContainer::queueDeleteActions() {
    MustBeOverridden();
}
void DataContainer::queueAddActions() {
    MustBeOverridden();
}
void DataContainer::queueDifferenceActions(const DataContainer&) {
    MustBeOverridden();
}

std::string DataContainer::dataType() const {
    MustBeOverridden();
    return {};
}

std::string DataContainer::key() const {
    MustBeOverridden();
    return {};
}

Value DataContainer::uid() const {
    MustBeOverridden();
    return Value::Null();
}

// The base takes no XML and says so with false, without the report the other defaults make.
bool DataContainer::setupFromXML(const Value&, const pugi::xml_node&) {
    return false;
}

pugi::xml_document DataContainer::XMLOf(const std::string& key, const std::string& objectClass,
                                        const std::string& type, const Value& content) {
    const std::string json = CompatibilityUtil::JSONEncode(content);
    pugi::xml_document document;
    pugi::xml_node data = document.append_child("data");
    data.append_attribute("key").set_value(key.c_str());
    data.append_attribute("objectClass").set_value(objectClass.c_str());
    data.append_attribute("type").set_value(type.c_str());
    data.append_child("content").text().set(json.c_str());
    return document;
}

std::optional<DataContainer::XMLContent> DataContainer::ReadXML(const pugi::xml_node& xml,
                                                                const std::string& type) {
    const pugi::xml_attribute key = xml.attribute("key");
    // The first key test catches a missing attribute, the second one that is present but empty.
    // The objectClass written by XMLOf is not compared here.
    if (std::string(xml.name()) != "data" || key.empty() || key.value()[0] == '\0' ||
        type != xml.attribute("type").value()) {
        Debug::Warning("Not an exported " + type + ": no data element of that type with a key");
        return std::nullopt;
    }
    const pugi::xml_node content = xml.child("content");
    if (!content) {
        Debug::Warning("Exported " + type + " without content");
        return std::nullopt;
    }
    Value decoded;
    // Undecodable text ends in a warning and an empty result, as the other bad inputs do, so
    // callers need only test the optional.
    try {
        decoded = CompatibilityUtil::JSONDecode(content.child_value());
    } catch (const GameError& e) {
        Debug::Warning("Exported " + type + " with unreadable content: " + e.what());
        return std::nullopt;
    }
    if (!decoded.isBag()) {
        Debug::Warning("Exported " + type + " whose content is not a bag");
        return std::nullopt;
    }
    return XMLContent{key.value(), decoded};
}

void DataContainer::RemoveServerKeys(const Value& bag) {
    const auto& members = bag.asBag();
    if (!members) return;
    members->remove("redis_key");
    members->remove("redis_time");
}

Value DataContainer::asValue() {
    // The lock fails when no shared_ptr owns the object, and also during its construction; then
    // only a Ref to the raw pointer can be given.
    if (auto self = weak_from_this().lock()) return Value(std::static_pointer_cast<Instance>(self));
    return Value::Ref(this);
}

// CHANGE_TYPE_ANY becomes all bits and another type just its own bit, for watchers and changes
// alike.
BitField DataContainer::BitsOf(int type) {
    BitField bits;
    if (type == CHANGE_TYPE_ANY) {
        bits.setAllBits(true);
    } else {
        bits.setBit(type, true);
    }
    return bits;
}

Callback DataContainer::registerWatcherByBits(const Callback& callback, const BitField& bitField) {
    // The list is made with the first watcher, so the other methods must allow for its absence.
    if (!mWatcherList) mWatcherList = std::make_unique<LiveList<WatcherData>>();
    mWatcherList->add(WatcherData(callback, bitField));
    return callback;
}

Callback DataContainer::registerWatcher(const Callback& callback, int type) {
    return registerWatcherByBits(callback, BitsOf(type));
}

void DataContainer::unregisterAllWatchers() {
    // The list is emptied but not destroyed, since a callback may call this while onChangeByBits
    // is still walking it.
    if (mWatcherList) mWatcherList->clear();
}

// Needs the callback and the bits used to register, and removes every equal entry, so a callback
// registered twice the same way goes in one call.
bool DataContainer::unregisterWatcherByBits(const Callback& callback, const BitField& bitField) {
    const WatcherData filter(callback, bitField);
    const bool removed = mWatcherList && mWatcherList->removeAll([&](const WatcherData& w) {
        return w.equals(filter);
    }) > 0;
    return FunctionUtil::CheckRemoved(removed, callback, "DataContainer.unregisterWatcher");
}

bool DataContainer::unregisterWatcher(const Callback& callback, int type) {
    return unregisterWatcherByBits(callback, BitsOf(type));
}

void DataContainer::onChange(int type) {
    onChangeByBits(BitsOf(type));
}

void DataContainer::onChangeByBits(const BitField& bitField) {
    if (!mWatcherList) return;
    const Value self = asValue();
    // Watchers whose callback is dead are dropped during the walk, so an owner that has gone away
    // need not unregister first.
    mWatcherList->forEachDropping([](const WatcherData& w) { return w.callback().isDead(); },
                                  [&](const WatcherData& w) {
                                      if (w.bitField().unionBits(bitField) != 0) {
                                          FunctionUtil::CallWithOptionalArgs(w.callback(), self);
                                      }
                                  });
}

}  // namespace tulvane
