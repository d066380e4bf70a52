#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/graphics/renderer/pexa/stf/StfFileContents.h"

namespace tulvane {

// Reads the bytes of one .stf file. Packages are downloaded, so every count and length
// is checked against what is left before anything is allocated for it, the wrapped
// descriptions inflate to at most MAX_DESCRIPTION_BYTES, each description must be
// well-formed XML, and each image must start as a PNG file of a size the decoder
// accepts. Anything else is a StfReadError whose progress names the last step done:
// "got asset", "read header", "uncompressed xml", "read xml", "read atlases" (the
// steps "start" and "processed atlases" belong to the caller). Only PNG images are
// read: GPU texture data (every other format) is refused.
class StfFileParser {
public:
    static constexpr std::size_t MAX_DESCRIPTION_BYTES = std::size_t{64} << 20;

    struct Progress {
        std::string name = "got asset";
        std::size_t position = 0;  // the read position in the package bytes
    };

    StfFileParser() = delete;

    static StfFileContents Parse(std::string_view bytes, Progress& progress);
};

}  // namespace tulvane
