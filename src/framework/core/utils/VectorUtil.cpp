/*
 * Sorts values by one field and holds the non-template parts behind the header's templates: the
 * removal-queue table and the two assertion reports. SortOn reads each element's key once through
 * KeyOf, sorts key and element pairs with KeyLess, then writes the elements back.
 */
#include "framework/core/utils/VectorUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "framework/core/debug/Debug.h"

namespace tulvane {

namespace {

std::string Lower(std::string text) {
    // Without the unsigned cast, a negative char would be undefined behaviour in tolower.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A sort key of one element: its number or its text, as the options ask.
struct SortKey {
    double number = 0;
    std::string text;
};

SortKey KeyOf(const Value& element, std::string_view fieldName, int options) {
    const Value& field = element[fieldName];
    SortKey key;
    // Numeric wins over case folding: options 17 (16 + 1) compares numbers and leaves text empty.
    if (options & VectorUtil::SORT_NUMERIC) {
        key.number = Lang::ToNumber(field);
    } else {
        key.text = Lang::ToText(field);
        if (options & VectorUtil::SORT_CASEINSENSITIVE) key.text = Lower(std::move(key.text));
    }
    return key;
}

// Strict ascending order of keys; NaN sorts after every number so that the order stays
// a strict weak one.
bool KeyLess(const SortKey& a, const SortKey& b, bool numeric) {
    if (!numeric) return a.text < b.text;
    if (std::isnan(a.number)) return false;
    if (std::isnan(b.number)) return true;
    return a.number < b.number;
}

}  // namespace

std::unordered_map<const void*, VectorUtil::Registration>& VectorUtil::Table() {
    // Built on first use, and one table for every element type the templates are used with.
    static std::unordered_map<const void*, Registration> table;
    return table;
}

void VectorUtil::ReportIndexOutOfRange() {
    Debug::Assert(false, "index out of range", Debug::LEVEL_ERROR);
}

void VectorUtil::ReportSameList() {
    Debug::Assert(false, "desctructiveConcat needs two different lists", Debug::LEVEL_ERROR);
}

void VectorUtil::SortOn(std::vector<Value>& vector, std::string_view fieldName, int options) {
    const bool numeric = (options & SORT_NUMERIC) != 0;
    const bool descending = (options & SORT_DESCENDING) != 0;
    std::vector<std::pair<SortKey, Value>> keyed;
    keyed.reserve(vector.size());
    for (const Value& e : vector) keyed.emplace_back(KeyOf(e, fieldName, options), e);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        // Descending swaps the arguments rather than negating the result, so equal keys still
        // compare as equal and stay stable. NaN then comes first: 2, NaN, 5 becomes NaN, 5, 2.
        return descending ? KeyLess(b.first, a.first, numeric) : KeyLess(a.first, b.first, numeric);
    });
    // The vector is untouched until here, since the sort worked on copies.
    for (std::size_t i = 0; i < vector.size(); ++i) vector[i] = std::move(keyed[i].second);
}

}  // namespace tulvane
