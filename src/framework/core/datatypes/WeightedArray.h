#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// Random choice among values by weight, optionally without replacement (the chosen
// entry is taken out) or without repeating the last N picks (the repeat window).
class WeightedArray {
public:
    struct Entry {
        Value value;
        double weight = 0;
    };

    explicit WeightedArray(std::int32_t repeatPreventLength = 0);

    void push(Value value, double weight);
    // Appends every element of a list with the same weight.
    void addArray(const Value& array, double weight = 1);

    // A value chosen by weight among the entries outside the repeat window. Whenever
    // their total weight is positive an entry is chosen; a list without entries
    // yields unset.
    Value getWeightedRand(double seed = -1, bool removeElement = false);
    // A value chosen uniformly among all entries, recent picks included.
    Value getUnweightedRand(double seed = -1, bool removeElement = false);
    // The entry's value; removed with removeElement, else recorded as a recent pick
    // when there is a repeat window. Unset for an index outside the list.
    Value getElementAt(std::int32_t index, bool removeElement = false);
    // The index that a draw in (0, total] selects: entry i when the weights before it
    // sum to at most the draw and the draw is below that sum plus its own weight,
    // skipping recent picks. A draw that runs past the end (the total itself, or a
    // sum that rounds) selects the last entry with a positive weight. -1 when no
    // entry has one.
    std::int32_t getIndexForWeight(double weight) const;
    // The entry's value without side effects; unset outside the list.
    Value getValueAt(std::int32_t index) const;

    std::int32_t length() const { return static_cast<std::int32_t>(entries_.size()); }
    // Changes N; the recent picks keep their newest N.
    void setRepeatPreventLength(std::int32_t repeatPreventLength);

    WeightedArray clone() const { return *this; }
    void setupFrom(std::vector<Entry> array, std::vector<std::int32_t> previousResults,
                   std::int32_t repeatPreventLength);

private:
    bool isRecentPick(std::int32_t index) const;
    bool inList(std::int32_t index) const { return index >= 0 && index < length(); }
    void trimRecentPicks();
    void removeAt(std::int32_t index);

    std::vector<Entry> entries_;
    std::int32_t repeatPreventLength_;
    // Entry indexes, oldest first, at most repeatPreventLength_ of them.
    std::vector<std::int32_t> recentPicks_;
};

}  // namespace tulvane
