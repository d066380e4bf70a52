#include "orvex/clipdata/ClipObjectDef.h"

namespace tulvane::orvex {

platform::gpu::GpuMatrix ClipObjectDef::placement() const {
    if (transform) return *transform;
    if (position) return platform::gpu::GpuMatrix::Translation(position->x, position->y);
    return platform::gpu::GpuMatrix::Identity();
}

std::vector<ClipScene> ClipObjectDef::clipScenes() const {
    std::vector<ClipScene> list;
    list.reserve(scenes.size());
    for (const Scene& s : scenes) list.push_back(ClipScene{s.name, s.labels, s.numFrames});
    return list;
}

std::vector<int> ClipObjectDef::timelineStopFrames() const {
    // Clip data gives each scene's stops within that scene; the clip compares frames of
    // the whole timeline, so a stop of a later scene is moved past the scenes before.
    std::vector<int> stops;
    int start = 1;
    for (const Scene& s : scenes) {
        for (int stop : s.stops) stops.push_back(start + stop - 1);
        start += s.numFrames;
    }
    return stops;
}

}  // namespace tulvane::orvex
