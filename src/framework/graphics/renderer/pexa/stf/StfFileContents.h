#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tulvane {

// What one .stf file holds, as the parser found it. Images stay where they lie in the
// package bytes; texts are copies, so that the bytes can go once the images are read.
struct StfFileContents {
    struct Symbol {
        std::string name;  // the root element's `name`
        std::string document;
    };
    struct Image {
        std::size_t offset = 0;  // into the package bytes
        std::size_t length = 0;
    };

    std::int32_t version = 0;
    bool wrappedDescriptions = false;
    int textureFormat = 0;
    bool useMipMaps = false;
    bool gpuCompressed = false;
    std::vector<Symbol> symbols;       // in file order
    std::vector<std::string> atlases;  // descriptions, by atlas index
    std::vector<Image> images;         // image i belongs to atlas i
};

}  // namespace tulvane
