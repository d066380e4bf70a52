/*
 * Searches, edits, shuffles, copies and tallies lists held in a Value, and turns them into bags.
 * Readers go through Elements, which shows a value that is no list as an empty one, while writers
 * change the shared List in place, so other holders of that list see the change. Removals by value
 * or at random end in removeItemAt, which reports a bad index. The state kept here between calls
 * is Table, where queueObj gathers values for a list until removeQueued takes them out of it or
 * saveQueued makes them its contents.
 */
#include "framework/core/utils/ArrayUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/datatypes/Set.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

namespace {

// Elements returns this by reference, so it has to outlive every caller and stay empty.
const List kNoElements;

// The list a value holds; an empty stand-in for anything else, so that readers need
// no checks. Writers check isList() first.
const List& Elements(const Value& list) {
    return list.isList() ? *list.asList() : kNoElements;
}

// The index a text names when it is a canonical list index ("0", "17"; not "01" or "1.0").
std::int64_t IndexNamedBy(const std::string& text, std::size_t length) {
    // Eighteen digits always fit in 64 bits, so the sum below cannot overflow.
    if (text.empty() || text.size() > 18) return -1;
    if (text.size() > 1 && text[0] == '0') return -1;
    std::int64_t index = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    // A well-formed number at or past the end names no element: "3" gives -1 for a length of 3.
    return index < static_cast<std::int64_t>(length) ? index : -1;
}

}  // namespace

// Keyed by the address of the list, so two lists with equal contents have separate queues.
std::unordered_map<const List*, ArrayUtil::Registration>& ArrayUtil::Table() {
    static std::unordered_map<const List*, Registration> table;
    return table;
}

void ArrayUtil::ResetForTests() {
    Table().clear();
}

// Callers still return right after this, because the assertion may come back instead of throwing.
void ArrayUtil::ReportIndexOutOfRange() {
    Debug::Assert(false, "index out of range", Debug::LEVEL_ERROR);
}

std::int64_t ArrayUtil::IndexOf(const List& list, const Value& value) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].same(value)) return static_cast<std::int64_t>(i);
    }
    return -1;
}

// The compare function gets the list's element first and the sought value second; its result
// counts by truthiness. Without one, same() decides.
bool ArrayUtil::Matches(const Value& element, const Value& value, const Callback& compare) {
    if (!compare) return element.same(value);
    return Lang::ToBoolean(FunctionUtil::CallWithOptionalArgs(compare, element, value));
}

Value ArrayUtil::copy(const Value& list) {
    return Value(std::make_shared<List>(Elements(list)));
}

bool ArrayUtil::contains(const Value& list, const Value& value, const Callback& compare) {
    // A match that is itself null or unset reads as not found, since only the returned value is
    // tested.
    return !getIfSatisfies(list, value, compare).isNone();
}

Value ArrayUtil::getIfSatisfies(const Value& list, const Value& value, const Callback& compare) {
    if (!compare) {
        const std::int64_t index = IndexOf(Elements(list), value);
        return index < 0 ? Value::Null() : Elements(list)[static_cast<std::size_t>(index)];
    }
    // A compare function may change the list; walk a snapshot.
    const List elements = Elements(list);
    for (const Value& e : elements) {
        if (Matches(e, value, compare)) return e;
    }
    return Value::Null();
}

void ArrayUtil::removeAll(const Value& list) {
    if (list.isList()) list.asList()->clear();
}

// A value that is not in the list gives index -1, which removeItemAt reports before returning
// null.
Value ArrayUtil::removeItem(const Value& list, const Value& value) {
    return removeItemAt(list, IndexOf(Elements(list), value));
}

Value ArrayUtil::removeIfContains(const Value& list, const Value& value, const Callback& compare) {
    const Value found = getIfSatisfies(list, value, compare);
    if (found.isNone()) return Value::Null();
    // The compare function only picks the element; the removal then finds it again with same(), so
    // the first element same as the found one goes.
    return removeItem(list, found);
}

void ArrayUtil::queueObj(const Value& value, const Value& list) {
    if (!list.isList()) return;
    const auto& shared = list.asList();
    auto& entry = Table()[shared.get()];
    // The entry keeps the list beside its queue, so the address used as key cannot pass to another
    // list while the entry exists.
    if (!entry.list) entry.list = shared;
    entry.queue.push_back(value);
}

void ArrayUtil::removeQueued(const Value& list) {
    if (!list.isList()) return;
    auto& table = Table();
    auto it = table.find(list.asList().get());
    if (it == table.end()) return;
    // Emptied first, so that an assertion thrown part way leaves no stale values.
    const std::vector<Value> pending = std::exchange(it->second.queue, {});
    // Each queued value takes out one occurrence, the first: [1, 2, 1] with 1 queued once becomes
    // [2, 1].
    for (const Value& value : pending) removeItem(list, value);
}

void ArrayUtil::saveQueued(const Value& list) {
    if (!list.isList()) return;
    auto& table = Table();
    auto it = table.find(list.asList().get());
    if (it == table.end()) return;
    List& elements = *list.asList();
    // The queue replaces the old contents rather than adding to them: [1, 2] with 5 queued becomes
    // [5]. It is copied before the erase below, which destroys it. A list that has no entry was
    // left as it is above.
    elements.assign(it->second.queue.begin(), it->second.queue.end());
    table.erase(it);
}

int ArrayUtil::queueLength(const Value& list) {
    if (!list.isList()) return 0;
    auto& table = Table();
    auto it = table.find(list.asList().get());
    return it == table.end() ? 0 : static_cast<int>(it->second.queue.size());
}

void ArrayUtil::desctructiveConcat(const Value& target, const Value& source) {
    if (!target.isList() || !source.isList()) return;
    if (target.same(source)) {
        // Moving a list onto itself would never end.
        Debug::Assert(false, "desctructiveConcat needs two different lists", Debug::LEVEL_ERROR);
        return;
    }
    List& to = *target.asList();
    List& from = *source.asList();
    to.reserve(to.size() + from.size());
    while (!from.empty()) {
        // Taking from the back makes each removal cheap but reverses the order: [1] and [2, 3]
        // give [1, 3, 2], and the source ends up empty.
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
}

void ArrayUtil::RandomizeArray(const Value& list) {
    if (!list.isList()) return;
    List& elements = *list.asList();
    const int n = static_cast<int>(elements.size());
    // Each position swaps with a strictly later one: the result is one cycle through
    // all positions, so no element stays where it was.
    for (int i = 0; i + 1 < n; ++i) {
        // Both bounds are included. For three elements, position 0 swaps with 1 or 2 and position
        // 1 always with 2; starting the range at i would let elements stay in place.
        const int j = GameMath::RandRangeInt(i + 1, n - 1);
        std::swap(elements[static_cast<std::size_t>(i)], elements[static_cast<std::size_t>(j)]);
    }
}

Value ArrayUtil::GetRandomElement(const Value& list) {
    const List& elements = Elements(list);
    if (elements.empty()) return Value::Null();
    // The other bound defaults to 0, so the draw covers 0 to size - 1. The empty case has to leave
    // first, or the bounds would be -1 and 0.
    const int index = GameMath::RandRangeInt(static_cast<int>(elements.size()) - 1);
    return elements[static_cast<std::size_t>(index)];
}

int ArrayUtil::relaxedIndexOf(const Value& list, const Value& value) {
    const List& elements = Elements(list);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (Lang::LooseEquals(elements[i], value)) return static_cast<int>(i);
    }
    return -1;
}

void ArrayUtil::addItem(const Value& list, const Value& value) {
    list.push(value);
}

void ArrayUtil::addItemAt(const Value& list, const Value& value, std::int64_t index) {
    const List& elements = Elements(list);
    // An index equal to the size is allowed and appends. A value that is no list counts as empty
    // here, so index 0 passes this check and the isList() test below ends the call without a
    // report.
    if (index < 0 || index > static_cast<std::int64_t>(elements.size())) {
        ReportIndexOutOfRange();
        return;
    }
    if (!list.isList()) return;
    List& writable = *list.asList();
    writable.insert(writable.begin() + index, value);
}

Value ArrayUtil::removeItemAt(const Value& list, std::int64_t index) {
    const List& elements = Elements(list);
    if (index < 0 || index >= static_cast<std::int64_t>(elements.size())) {
        ReportIndexOutOfRange();
        return Value::Null();
    }
    // No isList() check is needed: anything but a list has size 0, so every index was turned away
    // above.
    List& writable = *list.asList();
    // Swapped out rather than moved: GCC 12 takes the variant's move construction here
    // for a read of uninitialised memory (-Wmaybe-uninitialized).
    Value item;
    std::swap(item, writable[static_cast<std::size_t>(index)]);
    writable.erase(writable.begin() + index);
    return item;
}

Value ArrayUtil::removeRandom(const Value& list) {
    // Rand stays below 1, so the index stays below the size: four elements and a draw of 0.99 give
    // floor(3.96) = 3. An empty list gives index 0, which removeItemAt reports before returning
    // null.
    return removeItemAt(list, static_cast<std::int64_t>(std::floor(
                                  static_cast<double>(Elements(list).size()) * GameMath::Rand())));
}

Value ArrayUtil::popAndRequeue(const Value& list) {
    const auto length = static_cast<std::int64_t>(Elements(list).size());
    // An empty list has no last element: the removal below reports it and nothing moves.
    if (length == 0) return removeItemAt(list, -1);
    // Rotates the list by one place: [1, 2, 3] becomes [3, 1, 2] and 3 is returned.
    Value last = removeItemAt(list, length - 1);
    List& writable = *list.asList();
    writable.insert(writable.begin(), last);
    return last;
}

Value ArrayUtil::NonNullArray(const Value& list) {
    return list.isList() ? list : Value::NewList();
}

Value ArrayUtil::RemoveNulls(const Value& list) {
    auto out = std::make_shared<List>();
    for (const Value& e : Elements(list)) {
        if (!e.isNone()) out->push_back(e);
    }
    return Value(std::move(out));
}

Value ArrayUtil::ToObjectCorrectly(const Value& list) {
    Value bag = Value::NewBag();
    const List& elements = Elements(list);
    // Keys are the positions, so ["a", "b"] gives "0" holding "a" and "1" holding "b".
    for (std::size_t i = 0; i < elements.size(); ++i) bag.set(std::to_string(i), elements[i]);
    return bag;
}

Value ArrayUtil::ToObject(const Value& list) {
    Value bag = Value::NewBag();
    const List& elements = Elements(list);
    for (const Value& e : elements) {
        const std::string key = Lang::ToText(e);
        const std::int64_t index = IndexNamedBy(key, elements.size());
        // The key is the element's text, but the value is whatever stands at the index that text
        // names: ["x", "0"] gives "x" unset and "0" holding "x".
        bag.set(key, index < 0 ? Value() : elements[static_cast<std::size_t>(index)]);
    }
    return bag;
}

void ArrayUtil::PushAll(const Value& target, const Value& values) {
    if (!target.isList()) return;
    // A copy first: target and values may be the same list.
    const List added = Elements(values);
    List& to = *target.asList();
    to.insert(to.end(), added.begin(), added.end());
}

Value ArrayUtil::getUniqueValues(const Value& list) {
    // Through the set, so that both agree on what counts as one value (NaN once,
    // no unset or null).
    return Set(Value(std::make_shared<List>(Elements(list)))).toArray();
}

ArrayUtil::ValueCounts ArrayUtil::CreateValueCountMap(const Value& list) {
    ValueCounts counts;
    CreateValueCountMap(list, counts);
    return counts;
}

// Adds to the counts passed in, so several lists can be tallied into one result. New values go at
// the end in order of first appearance: [a, b, a] gives a 2 and b 1. Each element scans the
// entries so far, so the cost grows with the number of distinct values.
ArrayUtil::ValueCounts& ArrayUtil::CreateValueCountMap(const Value& list, ValueCounts& counts) {
    for (const Value& e : Elements(list)) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& entry) { return entry.first.same(e); });
        if (it == counts.end())
            counts.emplace_back(e, 1);
        else
            ++it->second;
    }
    return counts;
}

bool ArrayUtil::IsEmpty(const Value& list) {
    return Elements(list).empty();
}

}  // namespace tulvane
