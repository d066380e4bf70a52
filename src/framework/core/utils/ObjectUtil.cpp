/*
 * Picks, counts, copies, compares, diffs and merges values through one keyed view, MembersOf,
 * which reads a bag, a list or a game object's public data in the same way. A plain value gives an
 * empty view, so the walks over it do nothing. Helpers that run a condition first take the values
 * out with ValuesOf, while the copy and comparison walks read in place. Copying carries an Aliases
 * table down the recursion, and comparing goes back and forth between Compare and CompareMembers
 * as it descends.
 */
#include "framework/core/utils/ObjectUtil.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/CustomComparable.h"
#include "framework/core/utils/PublicData.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

namespace {

// The keyed members of a bag, a list (keyed by index) or a game object's public data,
// read in place.
struct Members {
    Value holder;  // keeps a game object's public-data bag alive
    // At most one of the two pointers is set. With both null the size is 0 and find gives null,
    // which is what keeps loops away from valueAt, where a null list would be dereferenced.
    const Bag* bag = nullptr;
    const List* list = nullptr;

    std::size_t size() const { return bag ? bag->size() : list ? list->size() : 0; }
    std::string keyAt(std::size_t i) const {
        return bag ? (bag->begin() + static_cast<std::ptrdiff_t>(i))->first : std::to_string(i);
    }
    // In place: during these walks only the const reads of game objects run (public data,
    // custom compares), and they leave the bag or list alone.
    const Value& valueAt(std::size_t i) const {
        return bag ? (bag->begin() + static_cast<std::ptrdiff_t>(i))->second : (*list)[i];
    }

    // The member under key, or null when there is no such key.
    const Value* find(const std::string& key) const {
        if (bag) return bag->peek(key);
        if (!list) return nullptr;
        const std::int64_t index = IndexNamedBy(key);
        return index >= 0 ? &(*list)[static_cast<std::size_t>(index)] : nullptr;
    }

    // Accepts only the spelling that std::to_string gives an index, so that each list slot has
    // exactly one key: "7" gives 7 in a list of eight or more, while "", "07", "-1" and "1.5" give
    // -1.
    std::int64_t IndexNamedBy(const std::string& key) const {
        // Eighteen digits stay below 10^18, well inside a signed 64-bit number, so the
        // multiplication in the loop cannot overflow.
        if (key.empty() || key.size() > 18 || (key.size() > 1 && key[0] == '0')) return -1;
        std::int64_t index = 0;
        for (char c : key) {
            if (c < '0' || c > '9') return -1;
            index = index * 10 + (c - '0');
        }
        // The bound is tested here, which lets find index the list without a test of its own.
        return index < static_cast<std::int64_t>(list->size()) ? index : -1;
    }
};

// The bag and list pointers are borrowed: the value passed in must outlive the view. Only for a
// game object does the view itself hold the data.
Members MembersOf(const Value& v) {
    Members m;
    if (v.isBag()) {
        m.bag = v.asBag().get();
    } else if (v.isList()) {
        m.list = v.asList().get();
    } else if (const auto* data = dynamic_cast<const PublicData*>(v.asInstance().get())) {
        // The bag is taken from holder and not from the call's result directly, since a bag made
        // for this call would be gone at the end of the statement.
        m.holder = data->publicData();
        m.bag = m.holder.asBag().get();
    }
    return m;
}

// A copy of the member values, so that callbacks may change the bag while it is read.
std::vector<Value> ValuesOf(const Value& v) {
    const Members m = MembersOf(v);
    std::vector<Value> values;
    values.reserve(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) values.push_back(m.valueAt(i));
    return values;
}

// The kinds that a deep comparison tells apart.
enum class CompareKind { Number, String, Boolean, Object, Other };

// Null shares the Object kind with lists, bags and instances. A null compared with a bag therefore
// passes the kind test in CompareMembers and is settled by the isNone test at the top of Compare.
CompareKind KindOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Number:
            return CompareKind::Number;
        case Value::Kind::Text:
            return CompareKind::String;
        case Value::Kind::Flag:
            return CompareKind::Boolean;
        case Value::Kind::Null:
        case Value::Kind::List:
        case Value::Kind::Bag:
        case Value::Kind::Instance:
            return CompareKind::Object;
        default:
            return CompareKind::Other;
    }
}

// Treats a missing key (a null pointer) and a key that holds null or unset alike, as the two miss
// callbacks of RunDiffFunctions need.
bool HasValue(const Value* v) {
    return v && !v->isNone();
}

}  // namespace

bool ObjectUtil::Passes(const Callback& condition, const Value& value) {
    return !condition || Lang::ToBoolean(FunctionUtil::CallWithOptionalArgs(condition, value));
}

// The result is a list even when nothing passes or the input has no members; RandomProperty
// depends on this when it dereferences the list.
Value ObjectUtil::ToArray(const Value& bag, const Callback& condition) {
    auto out = std::make_shared<List>();
    for (const Value& v : ValuesOf(bag)) {
        if (Passes(condition, v)) out->push_back(v);
    }
    return Value(std::move(out));
}

Value ObjectUtil::ConditionalProperty(const Value& bag, const Callback& condition) {
    return ToArray(bag, condition);
}

// Without a condition null and unset members count too, unlike in Length.
int ObjectUtil::ConditionalCount(const Value& bag, const Callback& condition) {
    int count = 0;
    for (const Value& v : ValuesOf(bag)) {
        if (Passes(condition, v)) ++count;
    }
    return count;
}

// Stops at the first value that passes, so the filter is not called for those after it.
Value ObjectUtil::GetFirstProperty(const Value& bag, const Callback& filter) {
    for (const Value& v : ValuesOf(bag)) {
        if (Passes(filter, v)) return v;
    }
    return Value();
}

// The filter runs once per value, before the draw, so the index is drawn over a settled list: four
// passing values ask for an index from 0 to 3.
Value ObjectUtil::RandomProperty(const Value& bag, double seed, const Callback& filter) {
    const Value passing = ToArray(bag, filter);
    const List& values = *passing.asList();
    if (values.empty()) return Value();
    const int index = GameMath::RandRangeInt(0, static_cast<int>(values.size()) - 1, seed);
    return values[static_cast<std::size_t>(index)];
}

// Calls the condition in two passes, once to count and once to walk to the chosen value, so it
// should give the same answers both times. An empty choice is null here, where RandomProperty
// gives unset.
Value ObjectUtil::ConditionalRandomProperty(const Value& bag, const Callback& condition) {
    const int count = ConditionalCount(bag, condition);
    if (count == 0) return Value::Null();
    int k = GameMath::RandRangeInt(0, count - 1);
    for (const Value& v : ValuesOf(bag)) {
        // The && lets k fall only at values that pass: with k drawn as 2, the passing values see
        // 2, 1 and 0, and the third is returned.
        if (Passes(condition, v) && k-- == 0) return v;
    }
    // The condition changed its mind between the two passes.
    return Value::Null();
}

void ObjectUtil::RemoveNulls(const Value& bag) {
    if (!bag.isBag()) return;
    Bag& members = *bag.asBag();
    // Keys are gathered first and removed afterwards, because removing a member inside the range
    // loop could invalidate its iterators.
    std::vector<std::string> doomed;
    for (const auto& [key, value] : members) {
        if (value.isNone()) doomed.push_back(key);
    }
    for (const std::string& key : doomed) members.remove(key);
}

// The result points into the table's own entry; CopyWith copies the value out at once.
const Value* ObjectUtil::Aliases::find(const void* identity) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (inPlace_[i].identity == identity) return &inPlace_[i].copy;
    }
    if (more_.empty()) return nullptr;
    const auto it = more_.find(identity);
    return it == more_.end() ? nullptr : &it->second.second;
}

// The caller must have looked the identity up first, as no duplicate is checked for here. The
// first four entries fill the array and the fifth goes to the map.
void ObjectUtil::Aliases::add(const void* identity, const Value& source, const Value& copy) {
    if (count_ < kInPlace) {
        Entry& entry = inPlace_[count_++];
        entry.identity = identity;
        entry.source = source;
        entry.copy = copy;
    } else {
        more_.emplace(identity, std::make_pair(source, copy));
    }
}

Value ObjectUtil::Copy(const Value& value) {
    // Plain values leave before the table, with its four ready entries, is built.
    if (!value.isList() && !value.isBag() && !value.isInstance()) return value;
    Aliases aliases;
    return CopyWith(value, aliases);
}

// Recurses depth first. Each container is entered in the table before its members are visited,
// which both keeps shared parts shared and ends the recursion on a value that contains itself.
Value ObjectUtil::CopyWith(const Value& value, Aliases& aliases) {
    if (!value.isList() && !value.isBag() && !value.isInstance()) return value;
    if (const Value* copied = aliases.find(value.identity())) return *copied;
    if (value.isList()) {
        const List& source = *value.asList();
        auto list = std::make_shared<List>();
        const Value copy(list);
        // Entered while the copy is still empty: copy and list refer to the same list, so the
        // elements pushed later show through every reference handed out meanwhile.
        aliases.add(value.identity(), value, copy);
        list->reserve(source.size());
        for (const Value& e : source) list->push_back(CopyWith(e, aliases));
        return copy;
    }
    if (value.isBag()) {
        // The members copied whole, then each list, bag or object among them copied in
        // its place: a record's copy costs one copy of its members, not one insert each.
        auto bag = std::make_shared<Bag>(*value.asBag());
        const Value copy(bag);
        aliases.add(value.identity(), value, copy);
        for (std::size_t i = 0; i < bag->size(); ++i) {
            const Value& member = bag->slotAt(i);
            if (member.isList() || member.isBag() || member.isInstance()) {
                // member refers to the slot about to be overwritten; inner keeps its own hold on
                // the source value during the nested copy.
                const Value inner = member;
                bag->slotAt(i) = CopyWith(inner, aliases);
            }
        }
        return copy;
    }
    auto bag = std::make_shared<Bag>();
    const Value copy(bag);
    aliases.add(value.identity(), value, copy);
    // A game object copies as a plain bag of its public data.
    const Members m = MembersOf(value);
    bag->reserve(m.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        bag->set(m.keyAt(i), CopyWith(m.valueAt(i), aliases));
    return copy;
}

// Null and unset count as equal to each other and to nothing else. Only first is asked for a
// custom comparison, and by then second is known to have a value.
bool ObjectUtil::Compare(const Value& first, const Value& second) {
    if (first.isNone() || second.isNone()) return first.isNone() && second.isNone();
    if (const auto* custom = dynamic_cast<const CustomComparable*>(first.asInstance().get())) {
        return custom->customCompare(second);
    }
    const CompareKind kind = KindOf(first);
    // No conversion takes place: the number 1 and the text "1" differ.
    if (kind != KindOf(second)) return false;
    switch (kind) {
        case CompareKind::Number:
            return first.asNumber() == second.asNumber();
        case CompareKind::String:
            return first.asText() == second.asText();
        case CompareKind::Boolean:
            return first.asFlag() == second.asFlag();
        default:
            // Lists and bags meet here under the same rules, so a list holding "x" equals a bag
            // with "x" under the key "0".
            return CompareMembers(first, second);
    }
}

// The order of the keys plays no part. The first loop finds keys that only second has, before any
// values are compared; the next loop finds those that only first has and compares the values.
bool ObjectUtil::CompareMembers(const Value& first, const Value& second) {
    const Members a = MembersOf(first);
    const Members b = MembersOf(second);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (!a.find(b.keyAt(i))) return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Value& x = a.valueAt(i);
        const Value* y = b.find(a.keyAt(i));
        if (!y) return false;
        const CompareKind kind = KindOf(x);
        if (kind != KindOf(*y)) return false;
        switch (kind) {
            case CompareKind::Number:
                // NaN never equals NaN: a field holding it always differs.
                if (x.asNumber() != y->asNumber()) return false;
                break;
            case CompareKind::String:
                if (x.asText() != y->asText()) return false;
                break;
            case CompareKind::Boolean:
                if (x.asFlag() != y->asFlag()) return false;
                break;
            case CompareKind::Object:
                // Goes through Compare and not straight to CompareMembers, so that nested nulls
                // and nested custom comparisons are handled as at the top.
                if (!Compare(x, *y)) return false;
                break;
            case CompareKind::Other:
                Debug::Assert(false, "Unsupported property type found in Compare",
                              Debug::LEVEL_ERROR);
                break;
        }
    }
    return true;
}

// The loops run over the snapshots, but the lookups read the views: a key that a callback adds to
// a bag gets no visit of its own, yet it is found when the other side's key is looked up. With
// {x:1, y:null} and {y:2, z:3} the calls are obj2Miss(1), obj1Miss(2) and obj1Miss(3). A key that
// is null on both sides reaches both miss callbacks.
void ObjectUtil::RunDiffFunctions(const Value& obj1, const Value& obj2, const Callback& func,
                                  const Callback& obj1Miss, const Callback& obj2Miss) {
    const Members a = MembersOf(obj1);
    const Members b = MembersOf(obj2);
    // Snapshots of both: the callbacks may change either map.
    std::vector<std::pair<std::string, Value>> left, right;
    for (std::size_t i = 0; i < a.size(); ++i) left.emplace_back(a.keyAt(i), a.valueAt(i));
    for (std::size_t i = 0; i < b.size(); ++i) right.emplace_back(b.keyAt(i), b.valueAt(i));
    for (const auto& [key, value] : left) {
        if (obj2Miss && !HasValue(b.find(key))) FunctionUtil::CallWithOptionalArgs(obj2Miss, value);
    }
    for (const auto& [key, value] : right) {
        const Value* mine = a.find(key);
        if (!HasValue(mine)) {
            if (obj1Miss) FunctionUtil::CallWithOptionalArgs(obj1Miss, value);
        } else if (func) {
            // mine points into the first map, which func may change, so the value is copied out
            // before the call.
            const Value current = *mine;
            FunctionUtil::CallWithOptionalArgs(func, current, value);
        }
    }
}

// The merge is shallow: nested lists and bags are not deep-copied. Two lists merge by index, so
// [1, 2] and [9] give 9 under "0" and 2 under "1".
Value ObjectUtil::Concat(const Value& obj1, const Value& obj2) {
    auto bag = std::make_shared<Bag>();
    for (const Value* source : {&obj1, &obj2}) {
        const Members m = MembersOf(*source);
        for (std::size_t i = 0; i < m.size(); ++i) bag->set(m.keyAt(i), m.valueAt(i));
    }
    return Value(std::move(bag));
}

Value ObjectUtil::XMLToObject(const pugi::xml_node& xml) {
    Value bag = Value::NewBag();
    for (const pugi::xml_node& row : xml.children("data")) {
        // When an id occurs twice, the later row wins.
        bag.set(row.attribute("id").value(), Value(row.attribute("value").value()));
    }
    return bag;
}

// The text comes from the address, so it tells objects apart only while they are alive; a later
// object may get the same address.
std::string ObjectUtil::GetMemoryLocation(const Value& obj) {
    const void* where = obj.identity();
    if (!where) return {};
    // Room for the sign, two hexadecimal digits per address byte and the closing zero.
    char text[2 + 2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "@%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(where)));
    return text;
}

// Differs from IsEmpty on nulls: a bag with only a null member has length 0 but is not empty.
int ObjectUtil::Length(const Value& obj) {
    int count = 0;
    for (const Value& v : ValuesOf(obj)) {
        if (!v.isNone()) ++count;
    }
    return count;
}

bool ObjectUtil::IsEmpty(const Value& obj) {
    return MembersOf(obj).size() == 0;
}

void ObjectUtil::RemoveItem(const Value& obj, const Value& item, bool nullIt) {
    if (!obj.isBag()) return;
    Bag& members = *obj.asBag();
    for (const auto& [key, value] : members) {
        if (!Lang::LooseEquals(value, item)) continue;
        // key refers into the bag and may go with the member, so the name is copied before the
        // change.
        const std::string found = key;
        if (nullIt)
            members.set(found, Value::Null());
        else
            members.remove(found);
        // Leaving at once limits the change to the first match and keeps the loop from going on
        // with iterators that the change may have invalidated.
        return;
    }
}

// Both sides are read before either is written. When both or neither have a value, nothing
// happens.
void ObjectUtil::CopyIfMissing(const Value& obj1, const Value& obj2, std::string_view field) {
    if (!obj1.isBag() || !obj2.isBag()) return;
    const bool in1 = !obj1[field].isNone();
    const bool in2 = !obj2[field].isNone();
    if (in1 && !in2)
        obj2.set(std::string(field), Copy(obj1[field]));
    else if (in2 && !in1)
        obj1.set(std::string(field), Copy(obj2[field]));
}

// A stored null is replaced by the new bag as well, not only a missing key.
Value ObjectUtil::GetOrCreate(const Value& obj, std::string_view field) {
    if (obj[field].isNone()) obj.set(std::string(field), Value::NewBag());
    return obj[field];
}

void ObjectUtil::ChangeValue(const Value& obj, std::string_view field, const Value& value,
                             const Callback& onChangeCallback) {
    // A loosely equal value is not stored either, so the old one stays with its own kind.
    if (Lang::LooseEquals(obj[field], value)) return;
    // Stored before the callback runs, so a callback that reads the field sees the new value.
    obj.set(std::string(field), value);
    if (onChangeCallback) FunctionUtil::CallWithOptionalArgs(onChangeCallback);
}

}  // namespace tulvane
