#pragma once

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The save pass's walk over a map of containers (the player's map, a collection's
// records) beside its copy in the snapshot: what ObjectUtil::RunDiffFunctions does
// with the data store's add, delete and compare helpers, in the same order, without a
// callback call or a copy per member (the helpers only queue actions). First each live container
// that has no copy is queued as an addition; then, for each copy, its deletion when the live map
// has no container under its key, else the comparison of the live container with it. A map's
// members are looked for at the same place in the other map first: a snapshot keeps the order of
// the map it copies, so a collection of thousands of records is walked without a lookup per record.
class SnapshotDiff {
public:
    static void Run(const Value& live, const Value& snapshot);
};

}  // namespace tulvane
