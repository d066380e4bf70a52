#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// A value as the snapshot of the last save keeps it: one flat run of bytes instead of a
// tree of lists and bags. The save pass compares every record of the player with its
// snapshot; walking a live tree beside a run of bytes reads far less memory than
// walking it beside a second tree, and the image of a changed record is one block
// rather than one per list and bag.
//
// `matches` gives what ObjectUtil::Compare gives for the imaged value: the common case
// (same members in the same order) is told from the bytes alone; anything else (members
// in another order, a list against a bag, unset values) is compared against the value
// read back.
class RecordImage {
public:
    // None for a value the image does not keep: one that holds a game object, or nests
    // deeper than any record does (a list or bag that holds itself).
    static std::optional<RecordImage> Of(const Value& value);

    // Whether ObjectUtil::Compare(live, imaged value) holds.
    bool matches(const Value& live) const;
    // The imaged value, read back as new lists and bags.
    Value value() const;
    std::size_t byteSize() const { return bytes_.size(); }

private:
    explicit RecordImage(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string bytes_;
};

}  // namespace tulvane
