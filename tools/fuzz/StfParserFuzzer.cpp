// Feeds arbitrary bytes to the package reader. A refusal must be a read error; a
// package it accepts must name every image inside the bytes, one per atlas at most.
// Any other exception, a sanitizer report or a trap is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfReadError.h"

using namespace tulvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    StfFileParser::Progress progress;
    try {
        const StfFileContents contents = StfFileParser::Parse(bytes, progress);
        if (contents.images.size() > contents.atlases.size()) __builtin_trap();
        for (const auto& image : contents.images)
            if (image.offset > size || image.length > size - image.offset) __builtin_trap();
    } catch (const StfReadError& error) {
        if (error.position() > size) __builtin_trap();
    }
    return 0;
}
