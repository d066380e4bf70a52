#pragma once

#include <string>
#include <vector>

namespace tulvane::platform::display {

// A frame label: its name and its frame within its scene, from 1.
struct TimelineLabel {
    std::string name;
    int frame = 1;

    friend bool operator==(const TimelineLabel&, const TimelineLabel&) = default;
};

// A scene of a timeline: its name, its frame count and its labels in frame order.
struct TimelineScene {
    std::string name;
    int numFrames = 1;
    std::vector<TimelineLabel> labels;
};

}  // namespace tulvane::platform::display
