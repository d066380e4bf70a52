#pragma once

#include <string>
#include <vector>

#include "orvex/ClipLabel.h"

namespace tulvane::orvex {

// A scene of a timeline: its name, its labels in ascending frame order and its frame
// count. The scenes of a clip follow each other on one timeline: a scene covers the
// frames after those of the scenes before it.
struct ClipScene {
    std::string name;
    std::vector<ClipLabel> labels;
    int numFrames = 0;

    bool operator==(const ClipScene&) const = default;
};

}  // namespace tulvane::orvex
