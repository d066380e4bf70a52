#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/stf/StfFileVersion.h"

namespace tulvane {

// Writes .stf files, for the content tools and tests: PNG images (format 1) or blobs
// of GPU texture data for the other formats, descriptions plain or zlib-wrapped.
class StfFileWriter {
public:
    struct Blob {
        std::int32_t atlasIndex = 0;
        std::string data;  // written as given (already compressed when the flag says so)
    };
    struct Package {
        std::int32_t version = StfFileVersion::CURRENT_VERSION;
        bool wrapDescriptions = false;
        std::uint8_t formatByte = StfFileVersion::TEXTURE_FORMAT_PNG;
        std::vector<std::string> symbols;  // clip-data documents
        std::vector<std::string> atlases;  // atlas descriptions, at most 65,535 bytes each
        std::vector<std::string> images;   // PNG files, format 1
        std::vector<Blob> blobs;           // any other format
    };

    StfFileWriter() = delete;

    // Throws std::invalid_argument for a description over 65,535 bytes.
    static std::string Write(const Package& package);
    // The description block alone, as it is wrapped.
    static std::string Descriptions(const Package& package);
};

}  // namespace tulvane
