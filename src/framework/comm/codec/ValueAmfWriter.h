#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/TextSink.h"
#include "platform/amf/AmfLimits.h"
#include "platform/amf/AmfStringTable.h"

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

    // For a walk that numbers its texts itself, as the writer's own table would (one
    // lookup serving several writers of the same texts): a text value or a member name
    // and its number in this writer, kAbsent until it is first written, when it takes
    // the next number. A writer takes all its texts in one way or the other.
    void textNumbered(std::string_view text, std::uint32_t& number);
    void memberNumbered(std::string_view key, std::uint32_t& number);

private:
    void enter(bool bag);
    void writeNumber(double number);
    void writeString(std::string_view text);
    void writeStringNumbered(std::string_view text, std::uint32_t& number);

    // AMF 3 fields appended through a cursor: a value is written in many steps of one to
    // nine bytes.
    class Bytes {
    public:
        explicit Bytes(std::string& out) : sink_(out) {}
        void u8(std::uint8_t value) { sink_.put(static_cast<char>(value)); }
        void u29(std::uint32_t value);
        void f64(double value);
        void bytes(std::string_view data) { sink_.append(data); }

    private:
        TextSink sink_;
    };

    Bytes out_;
    std::size_t maxDepth_;
    platform::amf::AmfStringTable strings_;
    // The texts numbered by the walk so far.
    std::uint32_t numbered_ = 0;
    // Whether each list or bag still open is a bag.
    std::vector<bool> open_;
    // The traits every anonymous object shares: inline with the first, then by reference.
    bool traitsWritten_ = false;
    // The public data of the game objects written so far: the string table holds views
    // of their texts and names until the writer goes.
    std::deque<Value> shown_;
};

}  // namespace tulvane
