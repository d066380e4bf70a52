#pragma once

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// A game class that shows its public data to the deep helpers: a deep copy of it is a
// plain bag of these members, and a deep comparison reads them as its keys. A class
// without it shows no data.
class PublicData {
public:
    virtual ~PublicData() = default;
    // A bag of the public members.
    virtual Value publicData() const = 0;

    // What the writers of JSON and AMF put in place of a game object: the bag of its
    // public data, made anew at each call; an empty bag for a class that shows none
    // or whose data is no bag.
    static Value BagOf(const Value& instance);
};

}  // namespace tulvane
