#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include <pugixml.hpp>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Helpers over property bags: picking and counting their values, deep copy and deep
// comparison (the save pass's change detection rests on these two), the three-way
// diff of two keyed maps, merging, and the parameter-file reader. Lists are read as
// bags keyed by their indices. "No value" under a key means missing, null or unset.
// Conditions and filters are called with one value and pass when they return a true value.
class ObjectUtil {
public:
    // A new list of the values (in the bag's order) that pass condition; all of them
    // when condition is none.
    static Value ToArray(const Value& bag, const Callback& condition = nullptr);
    static Value ConditionalProperty(const Value& bag, const Callback& condition);
    static int ConditionalCount(const Value& bag, const Callback& condition);
    // The first value that passes filter (any value when filter is none); unset when none does.
    static Value GetFirstProperty(const Value& bag, const Callback& filter = nullptr);
    // A uniformly chosen value among those that pass filter; unset when none does. Seed
    // -1 draws from the uniform source; other seeds from the shared seeded sequence.
    static Value RandomProperty(const Value& bag, double seed = -1,
                                const Callback& filter = nullptr);
    // A uniformly chosen value that satisfies condition; null when none does.
    static Value ConditionalRandomProperty(const Value& bag, const Callback& condition);
    // Deletes every member whose value is null or unset.
    static void RemoveNulls(const Value& bag);

    // Deep copy of the same shape: a list or bag reached twice in the value is one
    // list or bag reached twice in the copy; a game object becomes a plain bag of its
    // public data (see PublicData).
    static Value Copy(const Value& value);
    // Deep equality. Keys must match on both sides (a key holding null is still a key),
    // values must be of the same kind and equal (NaN never equals NaN), nested bags and
    // lists are compared again; a game object that is CustomComparable decides itself.
    static bool Compare(const Value& first, const Value& second);
    // For every key of obj1 without a value in obj2: obj2Miss(obj1's value). Then for
    // every key of obj2: obj1Miss(obj2's value) when obj1 has no value under it, else
    // func(obj1's value, obj2's value). Absent callbacks are skipped.
    static void RunDiffFunctions(const Value& obj1, const Value& obj2, const Callback& func,
                                 const Callback& obj1Miss = nullptr,
                                 const Callback& obj2Miss = nullptr);
    // A new bag with the members of obj1 and then those of obj2, obj2 winning a clash.
    static Value Concat(const Value& obj1, const Value& obj2);
    // The direct `data` children of the element as a bag from their `id` to their
    // `value` attribute, both texts (a missing attribute reads as the empty text).
    static Value XMLToObject(const pugi::xml_node& xml);

    static std::type_index GetClass(const Instance& obj) { return std::type_index(typeid(obj)); }
    // Whether TestClass is BaseClass or derives from it.
    template <class TestClass, class BaseClass>
    static constexpr bool DoesInherit() {
        return std::is_same_v<TestClass, BaseClass> || std::is_base_of_v<BaseClass, TestClass>;
    }
    // A text that tells this list, bag or object apart from others; empty for plain values.
    static std::string GetMemoryLocation(const Value& obj);
    // The number of keys whose value is neither null nor unset.
    static int Length(const Value& obj);
    // True when there are no keys at all.
    static bool IsEmpty(const Value& obj);
    // Deletes the first member whose value loosely equals item, or sets it to null.
    static void RemoveItem(const Value& obj, const Value& item, bool nullIt = false);
    // When exactly one of the two has a value under field, stores a deep copy of it in the other.
    static void CopyIfMissing(const Value& obj1, const Value& obj2, std::string_view field);
    // The value under field, after storing a new empty bag there when it has none.
    static Value GetOrCreate(const Value& obj, std::string_view field);
    // Stores value and calls onChangeCallback() when the stored value loosely differs.
    static void ChangeValue(const Value& obj, std::string_view field, const Value& value,
                            const Callback& onChangeCallback);

private:
    // Each source value copied so far, by identity, with its copy. The source is held
    // too: the public data of a game object is made for the copy and would otherwise go
    // (and its address be reused by the next object's) while the copy goes on. A record
    // holds a few lists or bags: those are kept in place and searched in turn, and only
    // a larger value takes a hash map.
    class Aliases {
    public:
        const Value* find(const void* identity) const;
        void add(const void* identity, const Value& source, const Value& copy);

    private:
        struct Entry {
            const void* identity = nullptr;
            Value source;
            Value copy;
        };
        static constexpr std::size_t kInPlace = 4;
        Entry inPlace_[kInPlace];
        std::size_t count_ = 0;
        std::unordered_map<const void*, std::pair<Value, Value>> more_;
    };
    static Value CopyWith(const Value& value, Aliases& aliases);
    static bool CompareMembers(const Value& first, const Value& second);
    static bool Passes(const Callback& condition, const Value& value);
};

}  // namespace tulvane
