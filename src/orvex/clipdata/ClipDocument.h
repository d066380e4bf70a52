#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orvex/clipdata/ClipObjectDef.h"

namespace tulvane::orvex {

// One clip-data document: the description of one authored symbol. Objects are the
// symbol's display objects in pre-order (object 0 is the symbol's root); atlases are
// the keys of the texture atlases its images use, by atlas index.
//
// Frame transforms are written in one of two encodings, and a document carries no
// mark of which: the delta encoding (each object's matrix carried from frame to frame,
// only the components that change written, with 3 decimals) or the full encoding (all
// six components whenever the matrix is not the identity, with 5 decimals).
struct ClipDocument {
    // Whether clip data uses the delta encoding of frame transforms.
    static constexpr bool OPTIMIZE_FRAME_DATA = true;
    static constexpr std::string_view VERSION = "1.4";
    enum class Encoding { Delta, Full };
    static constexpr Encoding DEFAULT_ENCODING =
        OPTIMIZE_FRAME_DATA ? Encoding::Delta : Encoding::Full;

    std::string version = std::string(VERSION);
    double frameRate = 24;
    std::string name;
    std::vector<ClipObjectDef> objects;
    std::vector<std::string> atlases;  // atlas keys

    bool operator==(const ClipDocument&) const = default;
};

}  // namespace tulvane::orvex
