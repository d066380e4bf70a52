#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/math/GameMath.h"

namespace tulvane {

// Helpers over typed vectors. Searches compare by identity: operator== on the element
// (for pointers the same object; for values Value::same), unless a compare function is
// given. A removal that finds nothing at its index is the assertion "index out of
// range" and leaves the vector unchanged; the member then returns no element.
//
// The removal queue is process-wide and keyed by the vector object, which its entry
// keeps alive until saveQueued; this is why the queue members take shared vectors.
class VectorUtil {
public:
    // Flags of SortOn.
    static constexpr int SORT_CASEINSENSITIVE = 1;
    static constexpr int SORT_DESCENDING = 2;
    static constexpr int SORT_NUMERIC = 16;

    template <class T>
    static std::vector<T> copy(const std::vector<T>& list) {
        return list;
    }

    // Whether some element matches; an element that is itself none (a null pointer, a
    // none value) is never reported.
    template <class T>
    static bool contains(const std::vector<T>& list, const T& value) {
        const T* found = FindIf(list, [&](const T& e) { return Identical(e, value); });
        return found && !IsNone(*found);
    }
    template <class T, class Compare>
    static bool contains(const std::vector<T>& list, const T& value, Compare compare) {
        const T* found =
            FindIf(list, [&](const T& e) { return static_cast<bool>(compare(e, value)); });
        return found && !IsNone(*found);
    }

    template <class T>
    static void removeAll(std::vector<T>& list) {
        list.clear();
    }

    // Moves every element of source to the end of target, last first; source ends
    // empty. Both must be different vectors.
    template <class T>
    static void desctructiveConcat(std::vector<T>& target, std::vector<T>& source) {
        if (&target == &source) {
            ReportSameList();
            return;
        }
        target.reserve(target.size() + source.size());
        while (!source.empty()) {
            target.push_back(std::move(source.back()));
            source.pop_back();
        }
    }

    // Removes and returns the first element identical to value.
    template <class T>
    static std::optional<T> removeItem(std::vector<T>& list, const T& value) {
        return removeItemAt(list, IndexOf(list, value));
    }

    // Removes the first identical element; no element and no assertion when there is none.
    template <class T>
    static std::optional<T> removeItemSafe(std::vector<T>& list, const T& value) {
        const std::int64_t index = IndexOf(list, value);
        if (index < 0) return std::nullopt;
        return removeItemAt(list, index);
    }

    // Finds the first matching element, then removes the first element identical to it.
    template <class T>
    static std::optional<T> removeIfContains(std::vector<T>& list, const T& value) {
        const T* found = FindIf(list, [&](const T& e) { return Identical(e, value); });
        if (!found || IsNone(*found)) return std::nullopt;
        return removeItem(list, T(*found));
    }
    template <class T, class Compare>
    static std::optional<T> removeIfContains(std::vector<T>& list, const T& value,
                                             Compare compare) {
        const T* found =
            FindIf(list, [&](const T& e) { return static_cast<bool>(compare(e, value)); });
        if (!found || IsNone(*found)) return std::nullopt;
        return removeItem(list, T(*found));
    }

    // Inserts before index, 0 .. size (size appends).
    template <class T>
    static void addItemAt(std::vector<T>& list, T value, std::int64_t index) {
        if (index < 0 || index > static_cast<std::int64_t>(list.size())) {
            ReportIndexOutOfRange();
            return;
        }
        list.insert(list.begin() + index, std::move(value));
    }

    // Removes and returns the element at index, 0 .. size - 1.
    template <class T>
    static std::optional<T> removeItemAt(std::vector<T>& list, std::int64_t index) {
        if (index < 0 || index >= static_cast<std::int64_t>(list.size())) {
            ReportIndexOutOfRange();
            return std::nullopt;
        }
        T item = std::move(list[static_cast<std::size_t>(index)]);
        list.erase(list.begin() + index);
        return item;
    }

    template <class T>
    static std::optional<T> removeRandom(std::vector<T>& list) {
        return removeItemAt(list, static_cast<std::int64_t>(std::floor(
                                      static_cast<double>(list.size()) * GameMath::Rand())));
    }

    // Moves the last element to the front and returns it.
    template <class T>
    static std::optional<T> popAndRequeue(std::vector<T>& list) {
        std::optional<T> last = removeItemAt(list, static_cast<std::int64_t>(list.size()) - 1);
        if (last) list.insert(list.begin(), *last);
        return last;
    }

    // A uniformly chosen element; the vector must not be empty.
    template <class T>
    static std::optional<T> getRandom(const std::vector<T>& list) {
        if (list.empty()) {
            ReportIndexOutOfRange();
            return std::nullopt;
        }
        return list[static_cast<std::size_t>(
            GameMath::RandRangeInt(static_cast<int>(list.size()) - 1))];
    }

    // Shuffles so that no element keeps its index: each position swaps with a later
    // one, which makes the result a single cycle through all positions.
    template <class T>
    static void RandomizeOrder(std::vector<T>& list) {
        const int n = static_cast<int>(list.size());
        for (int i = 0; i + 1 < n; ++i) {
            const int j = GameMath::RandRangeInt(i + 1, n - 1);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }

    // ---- The removal queue ----

    template <class T>
    static void queueObj(T value, const std::shared_ptr<std::vector<T>>& list) {
        if (!list) return;
        QueueOf(list, true)->push_back(std::move(value));
    }

    // Takes the first identical value out of the vector's queue.
    template <class T>
    static void unQueueObj(const T& value, const std::shared_ptr<std::vector<T>>& list) {
        std::vector<T>* queue = QueueOf(list, false);
        if (!queue) return;
        const std::int64_t index = IndexOf(*queue, value);
        if (index >= 0) queue->erase(queue->begin() + index);
    }

    // Removes the first identical occurrence of each queued value, in queue order, then
    // empties the queue; the vector stays registered.
    template <class T>
    static void removeQueued(const std::shared_ptr<std::vector<T>>& list) {
        std::vector<T>* queue = QueueOf(list, false);
        if (!queue) return;
        // Emptied first, so that an assertion thrown part way leaves no stale values.
        std::vector<T> pending = std::exchange(*queue, {});
        for (const T& value : pending) removeItem(*list, value);
    }

    // Appends the queued values in queue order and empties the queue.
    template <class T>
    static void addQueued(const std::shared_ptr<std::vector<T>>& list) {
        std::vector<T>* queue = QueueOf(list, false);
        if (!queue) return;
        std::vector<T> pending = std::exchange(*queue, {});
        for (T& value : pending) list->push_back(std::move(value));
    }

    template <class T>
    static void clearQueued(const std::shared_ptr<std::vector<T>>& list) {
        if (std::vector<T>* queue = QueueOf(list, false)) queue->clear();
    }

    // Replaces the vector's content by its queue and drops its registration.
    template <class T>
    static void saveQueued(const std::shared_ptr<std::vector<T>>& list) {
        std::vector<T>* queue = QueueOf(list, false);
        if (!queue) return;
        *list = std::move(*queue);
        Table().erase(list.get());
    }

    template <class T>
    static std::size_t queueLength(const std::shared_ptr<std::vector<T>>& list) {
        const std::vector<T>* queue = QueueOf(list, false);
        return queue ? queue->size() : 0;
    }

    // ---- Conversions ----

    template <class T>
    static Value VectorToArray(const std::vector<T>& vector) {
        auto list = std::make_shared<List>();
        list->reserve(vector.size());
        for (const T& e : vector) list->emplace_back(e);
        return Value(std::move(list));
    }

    // Overwrites vector[i] with list[i] for every index of the vector.
    template <class T>
    static void ArrayToVector(const Value& list, std::vector<T>& vector) {
        for (std::size_t i = 0; i < vector.size(); ++i) vector[i] = FromValue<T>(list.at(i));
    }

    // ---- Sorting ----

    // Sorts bags by one of their fields: text order unless SORT_NUMERIC; SORT_DESCENDING
    // and SORT_CASEINSENSITIVE as their names say. Elements with equal keys keep their order.
    static void SortOn(std::vector<Value>& vector, std::string_view fieldName, int options = 0);

    // Inserts into a vector sorted by compare (negative, 0 or positive), after every
    // element that compares equal to the value.
    template <class T, class Compare>
    static void insertionAdd(std::vector<T>& vector, T value, Compare compare) {
        std::size_t lo = 0, hi = vector.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (compare(vector[mid], value) > 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        vector.insert(vector.begin() + static_cast<std::ptrdiff_t>(lo), std::move(value));
    }

    // Stable top-down merge sort in place; compare returns negative, 0 or positive.
    template <class T, class Compare>
    static void mergeSort(std::vector<T>& vector, Compare compare) {
        static std::vector<T> shared;
        static bool busy = false;
        if (busy) {
            // A compare function that sorts again gets a scratch of its own instead of
            // overwriting the one in use.
            std::vector<T> own;
            SortWith(vector, compare, own);
            return;
        }
        busy = true;
        try {
            SortWith(vector, compare, shared);
        } catch (...) {
            shared.clear();
            busy = false;
            throw;
        }
        shared.clear();
        busy = false;
    }

    // Forgets every removal queue.
    static void ResetForTests() { Table().clear(); }

private:
    struct Registration {
        std::shared_ptr<void> list;   // keeps the vector alive while it is registered
        std::shared_ptr<void> queue;  // a std::vector of the same element type
    };
    static std::unordered_map<const void*, Registration>& Table();

    static void ReportIndexOutOfRange();
    static void ReportSameList();

    template <class T>
    static std::vector<T>* QueueOf(const std::shared_ptr<std::vector<T>>& list, bool create) {
        if (!list) return nullptr;
        auto& table = Table();
        auto it = table.find(list.get());
        if (it == table.end()) {
            if (!create) return nullptr;
            it = table.emplace(list.get(), Registration{list, std::make_shared<std::vector<T>>()})
                     .first;
        }
        return static_cast<std::vector<T>*>(it->second.queue.get());
    }

    template <class T>
    static bool Identical(const T& a, const T& b) {
        if constexpr (requires { a.sameFunction(b); })
            return a.sameFunction(b);
        else
            return a == b;
    }

    template <class T>
    static bool IsNone(const T& e) {
        if constexpr (requires { e.isNone(); })
            return e.isNone();
        else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
            return e == nullptr;
        else if constexpr (requires {
                               static_cast<bool>(e.get());
                               e.get() == nullptr;
                           })
            return !e.get();
        else
            return false;
    }

    template <class T, class Pred>
    static const T* FindIf(const std::vector<T>& list, Pred&& matches) {
        for (const T& e : list) {
            if (matches(e)) return &e;
        }
        return nullptr;
    }

    template <class T>
    static std::int64_t IndexOf(const std::vector<T>& list, const T& value) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (Identical(list[i], value)) return static_cast<std::int64_t>(i);
        }
        return -1;
    }

    template <class T>
    static T FromValue(const Value& v) {
        if constexpr (std::is_same_v<T, Value>)
            return v;
        else if constexpr (std::is_same_v<T, bool>)
            return Lang::ToBoolean(v);
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(Lang::ToNumber(v));
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(Lang::ToInt32(Lang::ToNumber(v)));
        else if constexpr (std::is_same_v<T, std::string>)
            return Lang::ToText(v);
        else {
            static_assert(std::is_same_v<T, Value>,
                          "no conversion from a value to this element type");
            return T();
        }
    }

    template <class T, class Compare>
    static void SortWith(std::vector<T>& vector, Compare& compare, std::vector<T>& scratch) {
        scratch.clear();
        scratch.reserve(vector.size());
        SortRange(vector, 0, vector.size(), compare, scratch);
    }

    template <class T, class Compare>
    static void SortRange(std::vector<T>& v, std::size_t begin, std::size_t length,
                          Compare& compare, std::vector<T>& scratch) {
        if (length <= 1) return;
        const std::size_t half = length / 2;
        SortRange(v, begin, half, compare, scratch);
        SortRange(v, begin + half, length - half, compare, scratch);
        std::size_t left = begin, right = begin + half;
        const std::size_t leftEnd = begin + half, rightEnd = begin + length;
        scratch.clear();
        while (left < leftEnd || right < rightEnd) {
            const bool takeLeft =
                left < leftEnd && (right >= rightEnd || compare(v[left], v[right]) <= 0);
            scratch.push_back(std::move(v[takeLeft ? left++ : right++]));
        }
        for (std::size_t i = 0; i < length; ++i) v[begin + i] = std::move(scratch[i]);
        scratch.clear();
    }
};

}  // namespace tulvane
