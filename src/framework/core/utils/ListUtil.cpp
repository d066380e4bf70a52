#include "framework/core/utils/ListUtil.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"

namespace tulvane {

namespace {

const List kNoElements;

const List& Elements(const Value& list) {
    return list.isList() ? *list.asList() : kNoElements;
}

// Appends up to count elements of from, starting at next; returns how many it took.
std::size_t TakeBlock(List& out, const List& from, std::size_t& next, int count) {
    std::size_t taken = 0;
    while (taken < static_cast<std::size_t>(std::max(count, 0)) && next < from.size()) {
        out.push_back(from[next++]);
        ++taken;
    }
    return taken;
}

}  // namespace

Value ListUtil::ArrayGetRand(const Value& list, double seed) {
    const List& elements = Elements(list);
    if (elements.empty()) return Value();
    const int index = GameMath::RandRangeInt(0, static_cast<int>(elements.size()) - 1, seed);
    return elements[static_cast<std::size_t>(index)];
}

bool ListUtil::ArrayRemove(const Value& list, const Value& value) {
    if (!list.isList()) return false;
    List& elements = *list.asList();
    for (auto it = elements.begin(); it != elements.end(); ++it) {
        if (it->same(value)) {
            elements.erase(it);
            return true;
        }
    }
    return false;
}

Value ListUtil::ArrayAlternate(const Value& first, const Value& second, int perFirst,
                               int perSecond) {
    const List a = Elements(first);
    const List b = Elements(second);
    auto out = std::make_shared<List>();
    out->reserve(a.size() + b.size());
    std::size_t nextA = 0, nextB = 0;
    while (nextA < a.size() || nextB < b.size()) {
        const std::size_t taken =
            TakeBlock(*out, a, nextA, perFirst) + TakeBlock(*out, b, nextB, perSecond);
        if (taken == 0) {
            // A block size below 1 would never use its list up; the rest follows as it is.
            out->insert(out->end(), a.begin() + static_cast<std::ptrdiff_t>(nextA), a.end());
            out->insert(out->end(), b.begin() + static_cast<std::ptrdiff_t>(nextB), b.end());
            break;
        }
    }
    return Value(std::move(out));
}

Value ListUtil::GetWeightedElement(const Value& list, std::string_view weightName) {
    const List elements = Elements(list);
    if (elements.empty()) return Value::Null();
    std::vector<double> weights;
    weights.reserve(elements.size());
    double total = 0;
    for (const Value& e : elements) {
        const Value& weight = e[weightName];
        if (weight.isUnset()) {
            Debug::Assert(false,
                          "can't find property " + std::string(weightName) +
                              " in GetWeightedElement function",
                          Debug::LEVEL_ERROR);
        }
        // A missing or non-numeric weight gives no chance rather than poisoning the total.
        const double w = Lang::ToNumber(weight);
        weights.push_back(std::isnan(w) ? 0 : w);
        total += weights.back();
    }
    double r = GameMath::RandRange(0, total);
    std::size_t lastWeighted = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        r -= weights[i];
        if (r <= 0) return elements[i];
        if (weights[i] > 0) lastWeighted = i;
    }
    // The running subtraction can end a hair above 0 when the weights have fractions
    // (or r equals the total): the draw then belongs to the last weighted element.
    return elements[lastWeighted];
}

}  // namespace tulvane
