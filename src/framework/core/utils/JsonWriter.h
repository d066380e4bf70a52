#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/TextSink.h"

namespace tulvane {

// The JSON text of a value as CompatibilityUtil::JSONEncode writes it, appended to a
// text. `write` walks a whole value; the open, member, element and close steps let a
// walk that writes other forms of the same value at the same time (the gateway's
// call) write its JSON text on the way. Throws GameError ("JSONEncode: ...") when a
// list or bag is opened inside itself or deeper than CompatibilityUtil::kMaxDepth;
// what was appended until then stays.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}
    // The text gets its true length: at the latest when the writer goes.
    void finish() { out_.finish(); }

    // A game object is written as the bag of its public data (PublicData::BagOf).
    void write(const Value& value);

    // A value that is no list, bag or game object: null for none, numbers as the
    // language writes them with null for NaN and infinities, texts escaped.
    void scalar(const Value& value);
    // Around the writing of a game object's public data by a walk of its own: throws
    // GameError when the object is already being written (its data leads back to it).
    void enterObject(const Value& object);
    void leaveObject();
    void openList(const Value& list);
    void openBag(const Value& bag);
    // Before each element of the list last opened.
    void element();
    // Before each member of the bag last opened; unset members are not written at all.
    void member(std::string_view key);
    // Ends the list or bag last opened.
    void close();

    // For a walk that keeps what it learnt of each text it meets (one lookup serving
    // several writers of the same texts): whether the text needs escapes, unknown until
    // it is first written.
    enum class Escapes : std::uint8_t { Unknown, None, Some };
    void text(std::string_view text, Escapes& escapes);
    void member(std::string_view key, Escapes& escapes);

private:
    struct Open {
        const void* identity;
        bool bag;
        bool empty;
    };
    void open(const Value& value, bool bag);

    TextSink out_;
    std::vector<Open> open_;
    std::vector<const void*> objects_;
};

}  // namespace tulvane
