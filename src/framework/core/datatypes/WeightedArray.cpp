/*
 * Picks values from a weighted list, with an optional window of recently chosen indexes that
 * weighted draws skip. A weighted draw sums the weights outside the window, draws a number in that
 * range, walks the entries to find the index it falls on, then hands that index to getElementAt.
 * That step either removes the entry or records the index. Recorded picks are positions, not
 * values, so removal has to renumber them.
 */
#include "framework/core/datatypes/WeightedArray.h"

#include <algorithm>
#include <utility>

#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"

namespace tulvane {

WeightedArray::WeightedArray(std::int32_t repeatPreventLength)
    : repeatPreventLength_(repeatPreventLength) {}

void WeightedArray::push(Value value, double weight) {
    entries_.push_back(Entry{std::move(value), weight});
}

void WeightedArray::addArray(const Value& array, double weight) {
    if (!array.isList()) return;
    for (const Value& value : *array.asList()) push(value, weight);
}

Value WeightedArray::getWeightedRand(double seed, bool removeElement) {
    // Checked in turn; each one reports and the pick goes on where it can.
    const bool empty = entries_.empty();
    if (empty) Debug::Error("No elements in WeightedArray!!");
    if (removeElement && repeatPreventLength_ > 0) {
        Debug::Error(
            "Not allowed to remove elements from a WeightedArray that is tracking repeats!!");
    }
    // With a window of N, at least N + 1 entries are needed so that one is still open to choice: N
    // = 2 needs three.
    if (length() <= repeatPreventLength_) {
        Debug::Error("Not enough elements in repeat-tracked WeightedArray!!");
    }
    if (empty) return Value();

    // Must skip exactly the entries that getIndexForWeight skips; otherwise the draw could exceed
    // what the walk subtracts and the last entry would be favoured.
    double total = 0;
    for (std::int32_t i = 0; i < length(); ++i) {
        if (!isRecentPick(i)) total += entries_[static_cast<std::size_t>(i)].weight;
    }
    std::int32_t index = getIndexForWeight(GameMath::RandRange(0, total, seed));
    // Happens when no entry outside the window has a positive weight, for example when both
    // entries of a two-entry list are recent. Entry 0 is then used even if it is a recent pick.
    if (index < 0) {
        Debug::Error("failed to find value in weighted array");
        index = 0;
    }
    return getElementAt(index, removeElement);
}

Value WeightedArray::getUnweightedRand(double seed, bool removeElement) {
    if (entries_.empty()) return Value();
    return getElementAt(GameMath::RandRangeInt(0, length() - 1, seed), removeElement);
}

Value WeightedArray::getElementAt(std::int32_t index, bool removeElement) {
    if (!inList(index)) return Value();
    // Copied out first, because removeAt destroys the entry.
    Value value = entries_[static_cast<std::size_t>(index)].value;
    if (removeElement) {
        removeAt(index);
    } else if (repeatPreventLength_ > 0) {
        // Unweighted draws are recorded here too, so the same index can take up more than one slot
        // of the window.
        recentPicks_.push_back(index);
        trimRecentPicks();
    }
    return value;
}

std::int32_t WeightedArray::getIndexForWeight(double weight) const {
    double remainder = weight;
    std::int32_t lastWithWeight = -1;
    for (std::int32_t i = 0; i < length(); ++i) {
        if (isRecentPick(i)) continue;
        const double w = entries_[static_cast<std::size_t>(i)].weight;
        remainder -= w;
        // Strictly below zero, so a draw on a boundary goes to the next entry with weight. With
        // weights 2, 0, 3 a draw of 2 leaves 0, 0, then -3 and selects index 2.
        if (remainder < 0) return i;
        if (w > 0) lastWithWeight = i;
    }
    // Only the top of the range gets here: a draw equal to the total, or one just
    // below a total that the running subtraction rounds away. It belongs to the last
    // entry that can be chosen at all.
    return lastWithWeight;
}

Value WeightedArray::getValueAt(std::int32_t index) const {
    if (!inList(index)) return Value();
    return entries_[static_cast<std::size_t>(index)].value;
}

void WeightedArray::setRepeatPreventLength(std::int32_t repeatPreventLength) {
    repeatPreventLength_ = repeatPreventLength;
    trimRecentPicks();
}

void WeightedArray::setupFrom(std::vector<Entry> array, std::vector<std::int32_t> previousResults,
                              std::int32_t repeatPreventLength) {
    entries_ = std::move(array);
    recentPicks_ = std::move(previousResults);
    repeatPreventLength_ = repeatPreventLength;
}

bool WeightedArray::isRecentPick(std::int32_t index) const {
    return std::find(recentPicks_.begin(), recentPicks_.end(), index) != recentPicks_.end();
}

void WeightedArray::trimRecentPicks() {
    // A negative length counts as 0, since casting it directly would give a huge size. With length
    // 2, picks 4, 0, 3 become 0, 3.
    const std::size_t keep =
        repeatPreventLength_ > 0 ? static_cast<std::size_t>(repeatPreventLength_) : 0;
    if (recentPicks_.size() > keep) {
        recentPicks_.erase(recentPicks_.begin(),
                           recentPicks_.end() - static_cast<std::ptrdiff_t>(keep));
    }
}

void WeightedArray::removeAt(std::int32_t index) {
    entries_.erase(entries_.begin() + index);
    // Removal while repeats are tracked is reported, not refused: the recorded picks
    // must go on naming the same entries.
    std::erase(recentPicks_, index);
    // Entries behind the gap have moved down by one. Removing index 1 turns picks 3, 1, 4 into 2,
    // 3.
    for (std::int32_t& pick : recentPicks_) {
        if (pick > index) --pick;
    }
}

}  // namespace tulvane
