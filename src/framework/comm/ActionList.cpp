/*
 * Keeps the entries sorted by id as they are added, which is what lets lookups halve the range.
 */
#include "framework/comm/ActionList.h"

#include <algorithm>
#include <stdexcept>

namespace tulvane {

namespace {
bool Below(const ActionList::Entry& entry, std::int32_t id) {
    return entry.first < id;
}
}  // namespace

void ActionList::add(std::int32_t id, std::shared_ptr<Action> action) {
    if (entries_.empty() || entries_.back().first < id) {
        entries_.emplace_back(id, std::move(action));
        return;
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, Below);
    if (it != entries_.end() && it->first == id) {
        it->second = std::move(action);
    } else {
        // Inserting before the first entry not below the id keeps the order: 4 goes into {2, 6}
        // before 6.
        entries_.emplace(it, id, std::move(action));
    }
}

ActionList::const_iterator ActionList::find(std::int32_t id) const noexcept {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id, Below);
    // The search can stop on a higher id (4 in {2, 6} stops at 6), hence the comparison.
    return it != entries_.end() && it->first == id ? it : entries_.end();
}

const std::shared_ptr<Action>& ActionList::at(std::int32_t id) const {
    const auto it = find(id);
    if (it == entries_.end()) throw std::out_of_range("no action of that id");
    return it->second;
}

}  // namespace tulvane
