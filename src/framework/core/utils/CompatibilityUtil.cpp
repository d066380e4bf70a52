#include "framework/core/utils/CompatibilityUtil.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/GameError.h"

namespace tulvane {

namespace {

// Whether a byte of a text must be escaped in JSON.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

void AppendEscape(std::string& out, unsigned char c) {
    static const char* kHex = "0123456789abcdef";
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
    }
}

// Runs of bytes that need no escape go in whole: signed batches are mostly such text.
void AppendText(std::string& out, std::string_view text) {
    out += '"';
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c)) continue;
        out.append(text.data() + start, i - start);
        AppendEscape(out, c);
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
    out += '"';
}

// Whole numbers below 2^53 are exact, so their digits are their shortest form: written
// without the general conversion. Other finite numbers as the language writes them.
void AppendNumber(std::string& out, double n) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (n > -kExact && n < kExact && std::trunc(n) == n) {
        char digits[24];
        // Negative zero is written as 0.
        const auto end =
            std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(n)).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
        return;
    }
    out += Lang::NumberToText(n);
}

class Encoder {
public:
    explicit Encoder(std::string& out) : out_(out) {}

    void write(const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Unset:
            case Value::Kind::Null:
            case Value::Kind::Instance:
                out_ += "null";
                return;
            case Value::Kind::Flag:
                out_ += v.asFlag() ? "true" : "false";
                return;
            case Value::Kind::Number: {
                const double n = v.asNumber();
                if (std::isfinite(n))
                    AppendNumber(out_, n);
                else
                    out_ += "null";
                return;
            }
            case Value::Kind::Text:
                AppendText(out_, v.asText());
                return;
            case Value::Kind::List:
                writeList(v);
                return;
            case Value::Kind::Bag:
                writeBag(v);
                return;
        }
    }

private:
    void enter(const Value& v) {
        for (const void* open : open_) {
            if (open == v.identity()) throw GameError("JSONEncode: the value refers to itself");
        }
        // Deeper text would not decode again, and the recursion would eat the stack.
        if (static_cast<int>(open_.size()) >= CompatibilityUtil::kMaxDepth) {
            throw GameError("JSONEncode: nesting deeper than " +
                            std::to_string(CompatibilityUtil::kMaxDepth));
        }
        open_.push_back(v.identity());
    }

    void writeList(const Value& v) {
        enter(v);
        out_ += '[';
        bool first = true;
        for (const Value& item : *v.asList()) {
            if (!first) out_ += ',';
            first = false;
            write(item);
        }
        out_ += ']';
        open_.pop_back();
    }

    void writeBag(const Value& v) {
        enter(v);
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : *v.asBag()) {
            if (member.isUnset()) continue;
            if (!first) out_ += ',';
            first = false;
            AppendText(out_, key);
            out_ += ':';
            write(member);
        }
        out_ += '}';
        open_.pop_back();
    }

    std::string& out_;
    std::vector<const void*> open_;
};

// Builds Values straight from the parser's events, keeping member order.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value result;
    std::string error;

    bool null() override { return put(Value::Null()); }
    bool boolean(bool b) override { return put(Value(b)); }
    bool number_integer(number_integer_t n) override { return put(Value(static_cast<double>(n))); }
    bool number_unsigned(number_unsigned_t n) override {
        return put(Value(static_cast<double>(n)));
    }
    bool number_float(number_float_t n, const string_t&) override { return put(Value(n)); }
    bool string(string_t& s) override { return put(Value(std::move(s))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(Value::NewBag()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::NewList()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }

private:
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    bool put(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        const Value& top = stack_.back();
        if (top.isList())
            top.asList()->push_back(std::move(v));
        else
            top.asBag()->set(key_, std::move(v));
        return true;
    }
    bool open(Value container) {
        if (static_cast<int>(stack_.size()) >= CompatibilityUtil::kMaxDepth) {
            return fail("nesting deeper than " + std::to_string(CompatibilityUtil::kMaxDepth));
        }
        Value copy = container;
        put(std::move(copy));
        stack_.push_back(std::move(container));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Value> stack_;
    std::string key_;
};

}  // namespace

void CompatibilityUtil::AppendJSON(std::string& out, const Value& value) {
    const std::size_t before = out.size();
    try {
        Encoder(out).write(value);
    } catch (...) {
        out.resize(before);
        throw;
    }
}

std::string CompatibilityUtil::JSONEncode(const Value& value) {
    std::string out;
    AppendJSON(out, value);
    return out;
}

std::optional<Value> CompatibilityUtil::TryJSONDecode(std::string_view text, bool strict,
                                                      std::string* error) {
    auto failed = [error](std::string why) -> std::optional<Value> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The parser takes a NUL byte for the end of the input, which would let anything
    // after it through; JSON has no place for a raw NUL.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        return failed("NUL byte at offset " + std::to_string(nul));
    }
    Builder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                       nlohmann::json::input_format_t::json, strict);
    } catch (const std::exception& e) {
        builder.error = e.what();
    }
    if (!ok) return failed(builder.error.empty() ? "invalid JSON" : builder.error);
    return std::move(builder.result);
}

Value CompatibilityUtil::JSONDecode(std::string_view text, bool strict) {
    std::string error;
    std::optional<Value> value = TryJSONDecode(text, strict, &error);
    if (!value) throw GameError("JSONDecode: " + error);
    return std::move(*value);
}

}  // namespace tulvane
