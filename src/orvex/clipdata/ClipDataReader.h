#pragma once

#include <string_view>

#include "orvex/clipdata/ClipDocument.h"

namespace tulvane::orvex {

// Reads clip data. Documents come from downloaded packages, so the reader checks
// what later steps rely on and fails with a ClipDataError naming the fault: missing
// `objects`, `atlases`, `frames` or `scenes` elements, an unknown type or subtype, a
// number that is not a decimal text, an object or atlas index out of range, an object
// placed by two containers, a cycle of objects holding each other, an object twice in
// one container or on one frame, a timeline without frames, scenes that do not cover
// exactly its frames, and a label outside its scene.
//
// Value forms: whole numbers cut a fraction toward zero, a missing number is 0, a
// colour is a whole number read as 0xRRGGBB, only the text "true" sets a flag, a
// missing text is empty. The version is not tested.
class ClipDataReader {
public:
    ClipDataReader() = delete;

    static ClipDocument Parse(std::string_view xml,
                              ClipDocument::Encoding encoding = ClipDocument::DEFAULT_ENCODING);
};

}  // namespace tulvane::orvex
