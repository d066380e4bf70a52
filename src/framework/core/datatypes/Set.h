#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// A set of keys in the order they were added, until a removal moves the last key
// into the freed place (removal takes constant time). Texts, numbers and flags are
// keys by value, lists, bags and instances by identity. Keys are not none: putting
// unset or null stores nothing.
class Set {
public:
    using const_iterator = std::vector<Value>::const_iterator;

    Set() = default;
    // Filled with putAll(initialKeys) when a list is given.
    explicit Set(const Value& initialKeys);

    // Appends the key when absent; returns it.
    Value put(const Value& key);
    // When present, the last key takes the removed key's place; returns the key.
    Value remove(const Value& key);
    void putAll(const Value& keys);
    void putSet(const Set& keySet);
    void removeSet(const Set& keySet);
    // Removes every key that the other set does not hold.
    void intersectSet(const Set& keySet);

    // New sets; this one is unchanged. `union` itself is a reserved word.
    Set union_(const Set& otherSet) const;
    Set subtraction(const Set& otherSet) const;
    Set intersect(const Set& otherSet) const;

    bool contains(const Value& key) const;
    bool containsSet(const Set& subSet) const;
    // The same keys, in any order.
    bool equals(const Set& otherSet) const;
    bool disjoint(const Set& otherSet) const;
    bool isEmpty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    void clear();
    Set clone() const { return *this; }
    // The keys in order, as a new list.
    Value toArray() const;
    // A uniformly chosen key; null when empty.
    Value getRandomElement() const;
    // Calls func(key) for each key in order (over the keys held when it starts).
    void apply(const Callback& func) const;
    // The size, then each key on its own line, to the debug output.
    void traceElements() const;

    // Older names: they warn, then work.
    void removeAll();
    bool isContains(const Value& key) const;
    static void InPlaceUnion(Set& set1, const Set& set2);
    static void InPlaceSubtraction(Set& set1, const Set& set2);
    static void InPlaceIntersection(Set& set1, const Set& set2);

    const_iterator begin() const { return keys_.begin(); }
    const_iterator end() const { return keys_.end(); }

private:
    struct KeyHash {
        std::size_t operator()(const Value& key) const noexcept;
    };
    struct KeyEqual {
        bool operator()(const Value& a, const Value& b) const noexcept;
    };

    std::vector<Value> keys_;
    std::unordered_map<Value, std::size_t, KeyHash, KeyEqual> index_;
};

}  // namespace tulvane
