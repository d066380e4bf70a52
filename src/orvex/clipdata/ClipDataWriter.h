#pragma once

#include <string>

#include "orvex/clipdata/ClipDocument.h"

namespace tulvane::orvex {

// Writes clip data: every attribute and element of the model that the object's type
// has, texts as they stand. Reading what it writes gives the same model (frame
// transforms within the decimals of their encoding).
class ClipDataWriter {
public:
    ClipDataWriter() = delete;

    static std::string Write(const ClipDocument& doc,
                             ClipDocument::Encoding encoding = ClipDocument::DEFAULT_ENCODING);
};

}  // namespace tulvane::orvex
