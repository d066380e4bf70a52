#pragma once

#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// A few picks over dynamic lists.
class ListUtil {
public:
    // A uniformly chosen element; unset for an empty list. Seed -1 draws from the
    // uniform source; other seeds from the shared seeded sequence, restarted at a
    // positive seed.
    static Value ArrayGetRand(const Value& list, double seed = -1);
    // Removes the first identical element; true when one was removed.
    static bool ArrayRemove(const Value& list, const Value& value);
    // A new list of perFirst elements of first, then perSecond of second, again and
    // again; once one is used up the rest of the other follows.
    static Value ArrayAlternate(const Value& first, const Value& second, int perFirst,
                                int perSecond);
    // An element chosen with a chance proportional to its numeric member weightName;
    // null for an empty list.
    static Value GetWeightedElement(const Value& list, std::string_view weightName);
};

}  // namespace tulvane
