#include "framework/data/SnapshotDiff.h"

#include <utility>
#include <vector>

#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/DataManager.h"

namespace tulvane {

namespace {

// The value under `key` in the bag, looked for at `hint` first; null when the bag has
// no value under it (absent, or none).
const Value* ValueIn(const Bag& bag, std::size_t hint, const std::string& key) {
    if (hint < bag.size()) {
        const Bag::Member& member = bag.memberAt(hint);
        if (member.first == key) return member.second.isNone() ? nullptr : &member.second;
    }
    const Value& found = bag.get(key);
    return found.isNone() ? nullptr : &found;
}

DataContainer* ContainerIn(const Value& value) {
    return value.as<DataContainer>();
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
    static const Bag kEmpty;
    const Bag& a = mine ? *mine : kEmpty;
    const Bag& b = copies ? *copies : kEmpty;
    // Every pairing is found before any helper runs: a helper may change either map.
    std::vector<Value> added;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Bag::Member& member = a.memberAt(i);
        if (!ValueIn(b, i, member.first)) added.push_back(member.second);
    }
    std::vector<std::pair<Value, Value>> kept;  // (live, copy); live none: deleted
    kept.reserve(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        const Bag::Member& member = b.memberAt(i);
        const Value* current = ValueIn(a, i, member.first);
        kept.emplace_back(current ? *current : Value(), member.second);
    }
    for (const Value& value : added) DataManager::AddDataHelper(ContainerIn(value));
    for (const auto& [current, copy] : kept) {
        if (current.isNone()) {
            DataManager::DeleteDataHelper(ContainerIn(copy));
        } else {
            DataManager::CompareDataHelper(ContainerIn(current), ContainerIn(copy));
        }
    }
}

}  // namespace tulvane
