#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Helpers over dynamic lists (values holding a List; anything else reads as an empty
// list that cannot grow). Searches and removals compare by identity (Value::same)
// unless a compare function is given; compare(element, value) is true for a match. A
// removal or insertion at an index outside the list is the assertion "index out of
// range": the list stays as it was and a removal returns null.
class ArrayUtil {
public:
    // A count per distinct value (by identity), in order of first count.
    using ValueCounts = std::vector<std::pair<Value, int>>;

    static Value copy(const Value& list);
    // True when getIfSatisfies finds an element that is not itself none.
    static bool contains(const Value& list, const Value& value, const Callback& compare = nullptr);
    // The first element in index order that matches; null when none does.
    static Value getIfSatisfies(const Value& list, const Value& value,
                                const Callback& compare = nullptr);
    static void removeAll(const Value& list);
    // Removes and returns the first element identical to value.
    static Value removeItem(const Value& list, const Value& value);
    // Finds the first match as getIfSatisfies does, then removes the first element
    // identical to it and returns it; null, with the list unchanged, when nothing matches.
    static Value removeIfContains(const Value& list, const Value& value,
                                  const Callback& compare = nullptr);

    // Deferred removal: code walking a list queues what must go and removes it once
    // the walk is over. The process-wide table keeps a registered list alive until
    // saveQueued is called for it.
    static void queueObj(const Value& value, const Value& list);
    // Removes the first identical occurrence of each queued value, in queue order, then
    // empties the queue; the list stays registered. An unregistered list is left alone.
    static void removeQueued(const Value& list);
    // Replaces the list's content by its queue and drops its registration.
    static void saveQueued(const Value& list);
    static int queueLength(const Value& list);

    // Moves every element of source to the end of target, last first, so that they
    // arrive in reverse order; source ends empty. Both must be different lists.
    static void desctructiveConcat(const Value& target, const Value& source);

    // Shuffles in place so that no element keeps its index.
    static void RandomizeArray(const Value& list);
    // A uniformly chosen element; null for an empty list.
    static Value GetRandomElement(const Value& list);

    // Index of the first element loosely equal to value; -1 when none is.
    static int relaxedIndexOf(const Value& list, const Value& value);
    static void addItem(const Value& list, const Value& value);
    // Inserts before index, 0 .. length (length appends).
    static void addItemAt(const Value& list, const Value& value, std::int64_t index);
    // Removes and returns the element at index, 0 .. length - 1.
    static Value removeItemAt(const Value& list, std::int64_t index);
    static Value removeRandom(const Value& list);
    // Moves the last element to the front and returns it.
    static Value popAndRequeue(const Value& list);

    // The list itself, or a new empty list for anything that is not a list.
    static Value NonNullArray(const Value& list);
    // A new list of the elements that are not none, in order.
    static Value RemoveNulls(const Value& list);
    // A bag from each index (as text) to its element.
    static Value ToObjectCorrectly(const Value& list);
    // A bag keyed by each element's text, holding the element at the index that text
    // names, or unset when the list has no such index.
    static Value ToObject(const Value& list);
    static void PushAll(const Value& target, const Value& values);
    // A new list of the distinct values (by identity) in order of first occurrence.
    static Value getUniqueValues(const Value& list);
    // Adds 1 to the count of every element; a missing entry counts as 0.
    static ValueCounts CreateValueCountMap(const Value& list);
    static ValueCounts& CreateValueCountMap(const Value& list, ValueCounts& counts);
    // True for anything that is not a list, and for an empty list.
    static bool IsEmpty(const Value& list);

    // Forgets every removal queue.
    static void ResetForTests();

private:
    struct Registration {
        std::shared_ptr<List> list;
        std::vector<Value> queue;
    };
    static std::unordered_map<const List*, Registration>& Table();

    static std::int64_t IndexOf(const List& list, const Value& value);
    static bool Matches(const Value& element, const Value& value, const Callback& compare);
    static void ReportIndexOutOfRange();
};

}  // namespace tulvane
