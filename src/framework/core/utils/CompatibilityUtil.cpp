/*
 * Turns Values into JSON text and back. Encoding hands the output string to a JsonWriter and
 * undoes a partial write on failure. Decoding runs the nlohmann event parser over the text, and a
 * Builder assembles the Values as the events arrive, with a stack of the containers still open.
 * JSONDecode is TryJSONDecode with the failure reason turned into a GameError.
 */
#include "framework/core/utils/CompatibilityUtil.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "framework/core/debug/GameError.h"
#include "framework/core/utils/JsonWriter.h"

namespace tulvane {

namespace {

// Builds Values straight from the parser's events, keeping member order.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value result;
    std::string error;

    bool null() override { return put(Value::Null()); }
    bool boolean(bool b) override { return put(Value(b)); }
    // Integers beyond 2^53 lose precision here: 9007199254740993 becomes 9007199254740992.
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
        // The parser reports syntax errors through this event; returning false ends the parse, and
        // the kept text becomes the caller's reason.
        error = e.what();
        return false;
    }

private:
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // Places a finished value or a newly opened container: in the innermost open container, or as
    // the result when none is open.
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
        // The stack holds the containers already open, so the 512th level is accepted and the
        // 513th refused.
        if (static_cast<int>(stack_.size()) >= CompatibilityUtil::kMaxDepth) {
            return fail("nesting deeper than " + std::to_string(CompatibilityUtil::kMaxDepth));
        }
        // The container goes into its parent while still empty and is filled later through the
        // stack's handle, which works because both handles refer to the same list or bag. Placing
        // it at once also uses key_ before the keys of an inner object overwrite it.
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
    // The writer appends straight to the caller's string, so its old length is what a failed write
    // is cut back to.
    const std::size_t before = out.size();
    try {
        JsonWriter writer(out);
        writer.write(value);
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
    // After a failed parse the builder may hold a half-built tree; it is dropped with the builder
    // and not returned.
    Builder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                       nlohmann::json::input_format_t::json, strict);
    } catch (const std::exception& e) {
        // Exceptions that escape the parser or the builder end as an ordinary failure too, since
        // ok is still false.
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
