/*
 * Keeps distinct keys in a vector for their order and in a hash map from key to vector position
 * for lookup. Changes go through put, remove and clear, which hold the two in step: index_ maps
 * keys_[i] to i for every i. The bulk operations loop over put and remove, and those that return a
 * new set clone this one and run the in-place form on the clone. intersectSet and apply walk a
 * snapshot, because keys_ may change under them.
 */
#include "framework/core/datatypes/Set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

// Must agree with KeyEqual: two keys that compare equal need the same hash, or the map could hold
// one key twice.
std::size_t Set::KeyHash::operator()(const Value& key) const noexcept {
    const auto kind = static_cast<std::size_t>(key.kind());
    switch (key.kind()) {
        case Value::Kind::Number: {
            double n = key.asNumber();
            if (n == 0) n = 0;  // -0 and 0 are one key
            // NaN has many bit patterns, which could hash apart; one fixed result lets KeyEqual
            // bring them together.
            if (std::isnan(n)) return kind;
            return std::hash<double>{}(n) ^ kind;
        }
        case Value::Kind::Text:
            return std::hash<std::string>{}(key.asText()) ^ kind;
        case Value::Kind::Flag:
            return (key.asFlag() ? 1u : 0u) ^ (kind << 1);
        default:
            return std::hash<const void*>{}(key.identity()) ^ kind;
    }
}

bool Set::KeyEqual::operator()(const Value& a, const Value& b) const noexcept {
    // NaN is never the same as anything, yet as a key it must find itself again.
    if (a.isNumber() && b.isNumber() && std::isnan(a.asNumber()) && std::isnan(b.asNumber())) {
        return true;
    }
    return a.same(b);
}

Set::Set(const Value& initialKeys) {
    if (initialKeys.isList()) putAll(initialKeys);
}

Value Set::put(const Value& key) {
    if (key.isNone()) return key;
    // emplace leaves an existing entry alone and reports false, so a key put twice keeps its first
    // position and is not appended again.
    if (index_.emplace(key, keys_.size()).second) keys_.push_back(key);
    return key;
}

Value Set::remove(const Value& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return key;
    // The key may be one of our own elements, which the move below overwrites.
    Value removed = key;
    // Read before the erase, which ends the iterator. Removing A from [A, B, C] has place 0: C
    // moves into slot 0, its index entry changes from 2 to 0, and the last slot is dropped,
    // leaving [C, B]. When the key is already last, nothing moves.
    const std::size_t place = it->second;
    index_.erase(it);
    if (place + 1 != keys_.size()) {
        keys_[place] = std::move(keys_.back());
        index_[keys_[place]] = place;
    }
    keys_.pop_back();
    return removed;
}

void Set::putAll(const Value& keys) {
    if (!keys.isList()) return;
    for (const Value& key : *keys.asList()) put(key);
}

void Set::putSet(const Set& keySet) {
    if (&keySet == this) return;
    for (const Value& key : keySet.keys_) put(key);
}

void Set::removeSet(const Set& keySet) {
    // Removing a set from itself would shrink the very vector that the loop below walks.
    if (&keySet == this) {
        clear();
        return;
    }
    for (const Value& key : keySet.keys_) remove(key);
}

void Set::intersectSet(const Set& keySet) {
    // Each removal pulls the last key into the freed place, so a walk by position over keys_
    // itself could skip that key.
    const std::vector<Value> snapshot = keys_;
    for (const Value& key : snapshot) {
        if (!keySet.contains(key)) remove(key);
    }
}

Set Set::union_(const Set& otherSet) const {
    Set out = clone();
    out.putSet(otherSet);
    return out;
}

Set Set::subtraction(const Set& otherSet) const {
    Set out = clone();
    out.removeSet(otherSet);
    return out;
}

Set Set::intersect(const Set& otherSet) const {
    Set out = clone();
    out.intersectSet(otherSet);
    return out;
}

bool Set::contains(const Value& key) const {
    return index_.count(key) != 0;
}

bool Set::containsSet(const Set& subSet) const {
    return std::all_of(subSet.keys_.begin(), subSet.keys_.end(),
                       [this](const Value& key) { return contains(key); });
}

bool Set::equals(const Set& otherSet) const {
    // Keys are distinct, so with equal sizes, containment one way is enough to prove it the other
    // way.
    return size() == otherSet.size() && containsSet(otherSet);
}

bool Set::disjoint(const Set& otherSet) const {
    return std::none_of(keys_.begin(), keys_.end(),
                        [&otherSet](const Value& key) { return otherSet.contains(key); });
}

void Set::clear() {
    keys_.clear();
    index_.clear();
}

Value Set::toArray() const {
    Value out = Value::NewList();
    for (const Value& key : keys_) out.push(key);
    return out;
}

Value Set::getRandomElement() const {
    if (keys_.empty()) return Value::Null();
    // The empty check above keeps this from wrapping below zero. Five keys give last = 4, and the
    // index is held to 0 through 4.
    const auto last = static_cast<std::int32_t>(keys_.size() - 1);
    // floor(n x r); held inside the list even if the source misbehaves.
    return keys_[static_cast<std::size_t>(std::clamp(GameMath::RandRangeInt(last), 0, last))];
}

void Set::apply(const Callback& func) const {
    if (!func) return;
    // The callback may add or remove keys in this set; the copy keeps the walk valid, and keys
    // removed meanwhile are still passed.
    const std::vector<Value> snapshot = keys_;
    for (const Value& key : snapshot) FunctionUtil::CallWithOptionalArgs(func, key);
}

void Set::traceElements() const {
    Debug& debug = Debug::Get();
    debug.print(true, "Set, size = " + Lang::NumberToText(static_cast<double>(size())));
    for (const Value& key : keys_) debug.print(true, Lang::ToText(key));
}

void Set::removeAll() {
    Debug::Warning("Deprecated function in Set, use clear().");
    clear();
}

bool Set::isContains(const Value& key) const {
    Debug::Warning("Deprecated function in Set, use contains().");
    return contains(key);
}

void Set::InPlaceUnion(Set& set1, const Set& set2) {
    Debug::Warning("Deprecated static method in Set. Use putSet() or union() instead.");
    set1.putSet(set2);
}

void Set::InPlaceSubtraction(Set& set1, const Set& set2) {
    Debug::Warning("Deprecated static method in Set. Use removeSet() or subtraction() instead.");
    set1.removeSet(set2);
}

void Set::InPlaceIntersection(Set& set1, const Set& set2) {
    Debug::Warning(
        "Deprecated static method in Set. Use intersectSet() or intersection() instead.");
    set1.intersectSet(set2);
}

}  // namespace tulvane
