#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfStringTable.h"
#include "platform/amf/AmfWriter.h"

namespace tulvane {

// The AMF 3 bytes of a value as ValueAmf::Encode writes them, appended to a text with
// their own reference tables: the AMF encoder's rules for the kinds a value converts to
// (anonymous dynamic objects, dense arrays, texts, numbers, flags, null and undefined),
// applied while walking the value itself. `write` walks a whole value; the open,
// member and close steps let a walk that writes other forms of the same value at the
// same time write these bytes on the way. Throws AmfError for what the encoder
// refuses. Holds views of the texts and names written: the value must not change
// while it is written.
class ValueAmfWriter {
public:
    explicit ValueAmfWriter(std::string& out,
                            std::size_t maxDepth = platform::amf::AmfLimits{}.maxDepth)
        : out_(out), maxDepth_(maxDepth) {}

    // A game object is written as the bag of its public data (PublicData::BagOf).
    void write(const Value& value);

    // A value that is no list, bag or game object.
    void scalar(const Value& value);
    // The list's elements follow, each written in turn.
    void openList(const Value& list);
    void openBag();
    // Before each member of the bag last opened; unset members are not written at all.
    void member(std::string_view key);
    // Ends the list or bag last opened.
    void close();

private:
    void enter(bool bag);
    void writeNumber(double number);
    void writeString(std::string_view text);

    platform::amf::AmfWriter out_;
    std::size_t maxDepth_;
    platform::amf::AmfStringTable strings_;
    // Whether each list or bag still open is a bag.
    std::vector<bool> open_;
    // The traits every anonymous object shares: inline with the first, then by reference.
    bool traitsWritten_ = false;
    // The public data of the game objects written so far: the string table holds views
    // of their texts and names until the writer goes.
    std::deque<Value> shown_;
};

}  // namespace tulvane
