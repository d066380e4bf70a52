#include "framework/data/DataContainer.h"

#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

std::shared_ptr<DataContainer> DataContainer::newInstance() const {
    return std::make_shared<DataContainer>();
}

void DataContainer::MustBeOverridden() {
    Debug::Assert(false, "must be overrridden", Debug::LEVEL_ERROR);
}

void DataContainer::cloneFrom(const DataContainer&) {
    MustBeOverridden();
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

bool DataContainer::setupFromXML(const Value&, const pugi::xml_node&) {
    return false;
}

Value DataContainer::asValue() {
    if (auto self = weak_from_this().lock()) return Value(std::static_pointer_cast<Instance>(self));
    return Value::Ref(this);
}

BitField DataContainer::BitsOf(int type) {
    BitField bits;
    if (type == CHANGE_TYPE_ANY) {
        bits.setAllBits(true);
    } else {
        bits.setBit(type, true);
    }
    return bits;
}

void DataContainer::registerWatcherByBits(const Callback& callback, const BitField& bitField) {
    if (!mWatcherList) mWatcherList = std::make_unique<LiveList<WatcherData>>();
    mWatcherList->add(WatcherData(callback, bitField));
}

void DataContainer::registerWatcher(const Callback& callback, int type) {
    registerWatcherByBits(callback, BitsOf(type));
}

void DataContainer::unregisterAllWatchers() {
    if (mWatcherList) mWatcherList->clear();
}

void DataContainer::unregisterWatcherByBits(const Callback& callback, const BitField& bitField) {
    if (!mWatcherList) return;
    const WatcherData filter(callback, bitField);
    mWatcherList->removeAll([&](const WatcherData& w) { return w.equals(filter); });
}

void DataContainer::unregisterWatcher(const Callback& callback, int type) {
    unregisterWatcherByBits(callback, BitsOf(type));
}

void DataContainer::onChange(int type) {
    onChangeByBits(BitsOf(type));
}

void DataContainer::onChangeByBits(const BitField& bitField) {
    if (!mWatcherList) return;
    const Value self = asValue();
    mWatcherList->forEach([&](const WatcherData& w) {
        if (w.bitField().unionBits(bitField) != 0) {
            FunctionUtil::CallWithOptionalArgs(w.callback(), self);
        }
    });
}

}  // namespace tulvane
