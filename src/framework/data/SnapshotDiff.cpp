#include "framework/data/SnapshotDiff.h"

#include <memory>
#include <typeinfo>

#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/DataManager.h"

namespace tulvane {

namespace {

// The value under `key` in the bag, looked for at `hint` first; null when the bag has
// no value under it (absent, or none).
const Value* ValueIn(const Bag& bag, std::size_t hint, const std::string& key) {
    if (hint < bag.size()) {
        const Bag::Member& member = *(bag.begin() + static_cast<std::ptrdiff_t>(hint));
        if (member.first == key) return member.second.isNone() ? nullptr : &member.second;
    }
    const Value* found = bag.peek(key);
    return found && !found->isNone() ? found : nullptr;
}

DataContainer* ContainerIn(const Value& value) {
    return value.as<DataContainer>();
}

// The copy of a live container: made of the live one's own class, so known by its type
// without a second cast through the class tree.
DataContainer* CopyIn(const Value& value, const DataContainer* live) {
    Instance* copy = value.asInstance().get();
    if (live && copy && typeid(*copy) == typeid(*live)) return static_cast<DataContainer*>(copy);
    return ContainerIn(value);
}

}  // namespace

void SnapshotDiff::Run(const Value& live, const Value& snapshot) {
    const auto& mine = live.asBag();
    const auto& copies = snapshot.asBag();
    if ((!mine && !live.isNone()) || (!copies && !snapshot.isNone())) {
        // Lists and game objects are keyed as the general walk keys them.
        ObjectUtil::RunDiffFunctions(live, snapshot, DataManager::CompareHelper(),
                                     DataManager::DeleteHelper(), DataManager::AddHelper());
        return;
    }
    // Both maps are held while the helpers run; the helpers queue actions and change
    // neither map.
    const std::shared_ptr<Bag> heldLive = mine, heldCopies = copies;
    static const Bag kEmpty;
    const Bag& a = mine ? *mine : kEmpty;
    const Bag& b = copies ? *copies : kEmpty;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Bag::Member& member = *(a.begin() + static_cast<std::ptrdiff_t>(i));
        if (!ValueIn(b, i, member.first)) DataManager::AddDataHelper(ContainerIn(member.second));
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        const Bag::Member& member = *(b.begin() + static_cast<std::ptrdiff_t>(i));
        if (const Value* current = ValueIn(a, i, member.first)) {
            DataContainer* container = ContainerIn(*current);
            DataManager::CompareDataHelper(container, CopyIn(member.second, container));
        } else {
            DataManager::DeleteDataHelper(ContainerIn(member.second));
        }
    }
}

}  // namespace tulvane
