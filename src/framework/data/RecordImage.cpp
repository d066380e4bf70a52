#include "framework/data/RecordImage.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/utils/ObjectUtil.h"

namespace tulvane {

namespace {

// What each value's first byte says it is. Numbers are followed by their eight bytes,
// texts by their length and bytes, lists by their count and elements, bags by their
// count and, per member, its key's length, the key and the value.
enum Tag : std::uint8_t { kUnset, kNull, kNumber, kText, kFalse, kTrue, kList, kBag };

// No record nests this deep; a list or bag that holds itself does.
constexpr int kMaxDepth = 64;

void PutCount(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out += static_cast<char>(static_cast<std::uint8_t>(n) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

void PutText(std::string& out, std::string_view text) {
    PutCount(out, text.size());
    out.append(text);
}

bool Put(std::string& out, const Value& v, int depth) {
    switch (v.kind()) {
        case Value::Kind::Unset:
            out += static_cast<char>(kUnset);
            return true;
        case Value::Kind::Null:
            out += static_cast<char>(kNull);
            return true;
        case Value::Kind::Number: {
            const double n = v.asNumber();
            char bytes[sizeof n];
            std::memcpy(bytes, &n, sizeof n);
            out += static_cast<char>(kNumber);
            out.append(bytes, sizeof n);
            return true;
        }
        case Value::Kind::Text:
            out += static_cast<char>(kText);
            PutText(out, v.asText());
            return true;
        case Value::Kind::Flag:
            out += static_cast<char>(v.asFlag() ? kTrue : kFalse);
            return true;
        case Value::Kind::List: {
            if (depth >= kMaxDepth) return false;
            const List& list = *v.asList();
            out += static_cast<char>(kList);
            PutCount(out, list.size());
            for (const Value& item : list) {
                if (!Put(out, item, depth + 1)) return false;
            }
            return true;
        }
        case Value::Kind::Bag: {
            if (depth >= kMaxDepth) return false;
            const Bag& bag = *v.asBag();
            out += static_cast<char>(kBag);
            PutCount(out, bag.size());
            for (const auto& [key, member] : bag) {
                PutText(out, key);
                if (!Put(out, member, depth + 1)) return false;
            }
            return true;
        }
        case Value::Kind::Instance:
            return false;
    }
    return false;
}

// Reads an image this file wrote: no bounds are checked.
struct Cursor {
    const char* p;

    std::uint8_t tag() { return static_cast<std::uint8_t>(*p++); }
    std::size_t count() {
        std::size_t n = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<std::uint8_t>(*p++);
            n |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if (byte < 0x80) return n;
        }
    }
    std::string_view text() {
        const std::size_t n = count();
        const std::string_view out(p, n);
        p += n;
        return out;
    }
    double number() {
        double n;
        std::memcpy(&n, p, sizeof n);
        p += sizeof n;
        return n;
    }
};

enum class Match { Same, Differs, Unsure };

bool IsScalar(std::uint8_t tag) {
    return tag == kNumber || tag == kText || tag == kFalse || tag == kTrue;
}

// The deep comparison's answer for the live value against the next imaged one, where
// the bytes alone tell it. A number, text or flag equals only a value of its own kind;
// null, lists and bags are compared member by member, and unset values (which the
// comparison reports) are left to it. A walk that ends early leaves the cursor anywhere: its answer
// is the answer for the whole image.
Match Walk(const Value& live, Cursor& at) {
    const std::uint8_t tag = at.tag();
    switch (live.kind()) {
        case Value::Kind::Number:
            if (tag != kNumber) return Match::Differs;
            // Not a number equals nothing, itself included.
            return live.asNumber() == at.number() ? Match::Same : Match::Differs;
        case Value::Kind::Text:
            if (tag != kText) return Match::Differs;
            return live.asText() == at.text() ? Match::Same : Match::Differs;
        case Value::Kind::Flag:
            if (tag != kFalse && tag != kTrue) return Match::Differs;
            return live.asFlag() == (tag == kTrue) ? Match::Same : Match::Differs;
        case Value::Kind::Null:
            if (tag == kNull) return Match::Same;
            return IsScalar(tag) ? Match::Differs : Match::Unsure;
        case Value::Kind::List: {
            if (tag != kList) return IsScalar(tag) ? Match::Differs : Match::Unsure;
            const List& list = *live.asList();
            if (at.count() != list.size()) return Match::Differs;
            for (const Value& item : list) {
                const Match m = Walk(item, at);
                if (m != Match::Same) return m;
            }
            return Match::Same;
        }
        case Value::Kind::Bag: {
            if (tag != kBag) return IsScalar(tag) ? Match::Differs : Match::Unsure;
            const Bag& bag = *live.asBag();
            // Keys are distinct on both sides: other counts are other key sets.
            if (at.count() != bag.size()) return Match::Differs;
            for (const auto& [key, member] : bag) {
                if (at.text() != key) return Match::Unsure;
                const Match m = Walk(member, at);
                if (m != Match::Same) return m;
            }
            return Match::Same;
        }
        default:
            return Match::Unsure;
    }
}

Value Read(Cursor& at) {
    switch (at.tag()) {
        case kNull:
            return Value::Null();
        case kNumber:
            return Value(at.number());
        case kText:
            return Value(at.text());
        case kFalse:
            return Value(false);
        case kTrue:
            return Value(true);
        case kList: {
            const std::size_t n = at.count();
            auto list = std::make_shared<List>();
            list->reserve(n);
            for (std::size_t i = 0; i < n; ++i) list->push_back(Read(at));
            return Value(std::move(list));
        }
        case kBag: {
            const std::size_t n = at.count();
            std::vector<Bag::Member> members;
            members.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::string key(at.text());
                members.emplace_back(std::move(key), Read(at));
            }
            return Value(std::make_shared<Bag>(std::move(members)));
        }
        default:
            return Value();
    }
}

}  // namespace

std::optional<RecordImage> RecordImage::Of(const Value& value) {
    // Written into one reused buffer, then copied out at its size: one block per image.
    static thread_local std::string scratch;
    scratch.clear();
    if (!Put(scratch, value, 0)) return std::nullopt;
    return RecordImage(std::string(scratch));
}

bool RecordImage::matches(const Value& live) const {
    Cursor at{bytes_.data()};
    const Match m = Walk(live, at);
    if (m != Match::Unsure) return m == Match::Same;
    return ObjectUtil::Compare(live, value());
}

Value RecordImage::value() const {
    Cursor at{bytes_.data()};
    return Read(at);
}

}  // namespace tulvane
