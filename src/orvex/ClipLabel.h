#pragma once

#include <string>

namespace tulvane::orvex {

// A label of a timeline: its name and its frame within its scene, from 1.
struct ClipLabel {
    std::string name;
    int frame = 1;

    bool operator==(const ClipLabel&) const = default;
};

}  // namespace tulvane::orvex
