/*
 * Turns values into JSON text appended to a sink, either in one recursive walk or step by step
 * under a caller's control. A stack of open containers decides the commas and closing brackets,
 * and also serves to detect loops and limit depth. Game objects have a second stack, because their
 * public data is built afresh for each reading. Steps must nest properly: open, then element or
 * member before each value, then close. Text is copied in whole runs where possible, and callers
 * may remember whether a text needs escaping to spare a second scan.
 */
#include "framework/core/utils/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/PublicData.h"

namespace tulvane {

namespace {

// Whether a byte of a text must be escaped in JSON.
bool NeedsEscape(unsigned char c) {
    // The byte must be unsigned: as a negative char, every byte from 0x80 up would fall below
    // 0x20. As it is, UTF-8 sequences pass through unescaped.
    return c < 0x20 || c == '"' || c == '\\';
}

void AppendEscape(TextSink& out, unsigned char c) {
    static const char* kHex = "0123456789abcdef";
    switch (c) {
        case '"':
            out.append("\\\"");
            return;
        case '\\':
            out.append("\\\\");
            return;
        case '\b':
            out.append("\\b");
            return;
        case '\f':
            out.append("\\f");
            return;
        case '\n':
            out.append("\\n");
            return;
        case '\r':
            out.append("\\r");
            return;
        case '\t':
            out.append("\\t");
            return;
        default: {
            // The space asked for and the advance must agree: four bytes of prefix and two hex
            // digits.
            char* p = out.room(6);
            std::memcpy(p, "\\u00", 4);
            p[4] = kHex[c >> 4];
            p[5] = kHex[c & 15];
            out.advance(6);
        }
    }
}

bool HasEscapes(std::string_view text) {
    for (const char c : text) {
        if (NeedsEscape(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

// A text known to need no escape, with its quotes and what follows them, written at once.
void AppendPlain(TextSink& out, std::string_view text, char after) {
    // The 3 covers two quotes and the optional byte after them: the key id with a colon takes 5
    // bytes.
    char* p = out.room(text.size() + 3);
    *p++ = '"';
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    if (after) *p++ = after;
    out.advanceTo(p);
}

// Runs of bytes that need no escape go in whole: signed batches are mostly such text.
void AppendText(TextSink& out, std::string_view text) {
    out.put('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c)) continue;
        // Flushes the clean run before the escape. For a"b the run a goes out, then the escaped
        // quote, and start moves to b, which the append after the loop writes.
        out.append(text.substr(start, i - start));
        AppendEscape(out, c);
        start = i + 1;
    }
    out.append(text.substr(start));
    out.put('"');
}

// Whole numbers below 2^53 are exact, so their digits are their shortest form: written
// without the general conversion. Other finite numbers as the language writes them.
void AppendNumber(TextSink& out, double n) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    // NaN and infinities fail this test, so the cast to an integer is always in range. 3.0 is
    // written as 3 here, while 2.5 goes to the general conversion. The longest result is a sign
    // and 16 digits, well within the 24 bytes.
    if (n > -kExact && n < kExact && std::trunc(n) == n) {
        char* digits = out.room(24);
        // Negative zero is written as 0.
        out.advanceTo(std::to_chars(digits, digits + 24, static_cast<std::int64_t>(n)).ptr);
        return;
    }
    out.append(Lang::NumberToText(n));
}

}  // namespace

void JsonWriter::write(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::List:
            openList(value);
            for (const Value& item : *value.asList()) {
                element();
                write(item);
            }
            close();
            return;
        case Value::Kind::Bag:
            openBag(value);
            for (const auto& [key, member] : *value.asBag()) {
                // Skipped before the key is written, so neither a comma nor a lone key is left
                // behind.
                if (member.isUnset()) continue;
                // The loop variable hides the method of the same name, hence this->.
                this->member(key);
                write(member);
            }
            close();
            return;
        case Value::Kind::Instance:
            // Made anew at each reading, the bag shows no loop: the object itself does.
            enterObject(value);
            write(PublicData::BagOf(value));
            leaveObject();
            return;
        default:
            scalar(value);
    }
}

// Only objects still being written are compared, so one object may appear twice side by side; it
// fails only inside itself.
void JsonWriter::enterObject(const Value& object) {
    for (const void* open : objects_) {
        if (open == object.identity()) throw GameError("JSONEncode: the value refers to itself");
    }
    objects_.push_back(object.identity());
}

void JsonWriter::leaveObject() {
    objects_.pop_back();
}

void JsonWriter::scalar(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Flag:
            out_.append(v.asFlag() ? "true" : "false");
            return;
        case Value::Kind::Number: {
            const double n = v.asNumber();
            if (std::isfinite(n))
                AppendNumber(out_, n);
            else
                out_.append("null");
            return;
        }
        case Value::Kind::Text:
            AppendText(out_, v.asText());
            return;
        default:
            out_.append("null");
    }
}

// Both checks come before the push and the bracket, so a refused container adds nothing itself,
// though a comma or key written before it stays. Siblings may share one list, since close has
// already removed the first.
void JsonWriter::open(const Value& value, bool bag) {
    const void* identity = value.identity();
    for (const Open& open : open_) {
        if (open.identity == identity) throw GameError("JSONEncode: the value refers to itself");
    }
    // Deeper text would not decode again, and the recursion would eat the stack.
    if (static_cast<int>(open_.size()) >= CompatibilityUtil::kMaxDepth) {
        throw GameError("JSONEncode: nesting deeper than " +
                        std::to_string(CompatibilityUtil::kMaxDepth));
    }
    open_.push_back({identity, bag, true});
    out_.put(bag ? '{' : '[');
}

void JsonWriter::openList(const Value& list) {
    open(list, false);
}

void JsonWriter::openBag(const Value& bag) {
    open(bag, true);
}

void JsonWriter::element() {
    // Needs an open container, as back() on an empty stack is undefined. A top-level value
    // therefore goes without this step.
    Open& open = open_.back();
    if (!open.empty) out_.put(',');
    open.empty = false;
}

void JsonWriter::member(std::string_view key) {
    element();
    AppendText(out_, key);
    out_.put(':');
}

// The caller keeps escapes together with this very text. The first call scans and stores the
// answer, later ones trust it, so None carried over to another text would let raw quotes through.
void JsonWriter::text(std::string_view text, Escapes& escapes) {
    if (escapes == Escapes::Unknown) escapes = HasEscapes(text) ? Escapes::Some : Escapes::None;
    if (escapes == Escapes::None) {
        AppendPlain(out_, text, 0);
    } else {
        AppendText(out_, text);
    }
}

void JsonWriter::member(std::string_view key, Escapes& escapes) {
    element();
    if (escapes == Escapes::Unknown) escapes = HasEscapes(key) ? Escapes::Some : Escapes::None;
    if (escapes == Escapes::None) {
        AppendPlain(out_, key, ':');
    } else {
        AppendText(out_, key);
        out_.put(':');
    }
}

// The flag stored at opening picks the bracket. After the pop the enclosing container is current
// again, its comma state intact.
void JsonWriter::close() {
    out_.put(open_.back().bag ? '}' : ']');
    open_.pop_back();
}

}  // namespace tulvane
