#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tulvane {

class Action;

// Queued actions by id, in ascending id order. Ids are given in the order of queueing,
// so an action is nearly always added at the end: the actions lie in one block, walked
// in order and found by halving, with no block of their own per action.
class ActionList {
public:
    using Entry = std::pair<std::int32_t, std::shared_ptr<Action>>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Files the action under its id, replacing one filed there before.
    void add(std::int32_t id, std::shared_ptr<Action> action);

    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    // The entry of that id, or end().
    const_iterator find(std::int32_t id) const noexcept;
    // The action of that id; throws std::out_of_range when there is none.
    const std::shared_ptr<Action>& at(std::int32_t id) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace tulvane
