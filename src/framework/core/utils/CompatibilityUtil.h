#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The one JSON encoder and decoder of the program: server messages, signatures,
// guarded values and saved records all go through it, so every side computes over
// the same text.
class CompatibilityUtil {
public:
    // No whitespace; members in insertion order; numbers as Lang::NumberToText, with
    // NaN and infinities as null; unset members left out, unset list elements null; a
    // game instance as the bag of its public data (see PublicData; {} for a class that
    // shows none), the same bag that ObjectUtil::Copy makes of it;
    // texts escaped as \" \\ \b \f \n \r \t and \u00XX for other control characters,
    // everything else as it is. Throws GameError ("JSONEncode: ...") for a value that
    // contains itself or nests deeper than kMaxDepth; AppendJSON then leaves `out` as
    // it was.
    static std::string JSONEncode(const Value& value);
    static void AppendJSON(std::string& out, const Value& value);

    // Strict JSON; every number becomes a 64-bit real; a repeated key keeps its first
    // place and its last value. Throws GameError ("JSONDecode: ...") when the text does
    // not parse (bad UTF-8, a NUL byte, a number beyond the double range included),
    // nests deeper than kMaxDepth, or (when strict) has anything but blanks after the
    // value.
    static Value JSONDecode(std::string_view text, bool strict = true);
    // The same decoding, but a text that does not decode gives nothing (and `error`, when
    // given, the reason) instead of a GameError, whose making reads the runtime's
    // diagnostics: for threads other than the main one, which must not touch them.
    static std::optional<Value> TryJSONDecode(std::string_view text, bool strict = true,
                                              std::string* error = nullptr);

    static constexpr int kMaxDepth = 512;
};

}  // namespace tulvane
