/*
 * Turns the frames of a timeline object into frame data that points at already built display
 * objects, and hands a clip that data with its rate, scenes and stop frames. Objects are matched
 * by index alone, so the built list must be in the document's order.
 */
#include "orvex/clipdata/ClipTimeline.h"

#include <string>

#include "orvex/clipdata/ClipDataError.h"

namespace tulvane::orvex {

std::shared_ptr<FrameData> ClipTimeline::BuildFrameData(
    const ClipObjectDef& def, const std::vector<std::shared_ptr<platform::gpu::GpuNode>>& objects) {
    auto data = std::make_shared<FrameData>(static_cast<int>(def.frames.size()));
    for (std::size_t f = 0; f < def.frames.size(); ++f) {
        std::vector<ObjectFrameData> entries;
        entries.reserve(def.frames[f].size());
        for (const auto& child : def.frames[f]) {
            // A negative index would wrap to a huge value in this cast, so the test below checks
            // the sign on the original number.
            const auto i = static_cast<std::size_t>(child.object);
            if (child.object < 0 || i >= objects.size() || !objects[i])
                throw ClipDataError("frame " + std::to_string(f + 1) + " places object " +
                                    std::to_string(child.object) + ", which was not built");
            ObjectFrameData entry;
            entry.name = child.name;
            entry.transformationMatrix = child.matrix;
            entry.alpha = child.alpha;
            // Frames share the built node: an object placed on three frames is one node with three
            // entries, each with its own matrix and alpha.
            entry.gpuObject = objects[i];
            entry.xmlObject = child.object;
            entries.push_back(std::move(entry));
        }
        // Frame data counts from 1, so def.frames[0] becomes frame 1.
        data->setFrame(static_cast<int>(f) + 1, std::move(entries));
    }
    return data;
}

void ClipTimeline::SetUp(ConvertedClip& clip, const ClipDocument& doc, int index,
                         const std::vector<std::shared_ptr<platform::gpu::GpuNode>>& objects) {
    // The range is tested first, so that the list is read only with a valid index.
    if (index < 0 || static_cast<std::size_t>(index) >= doc.objects.size() ||
        !doc.objects[static_cast<std::size_t>(index)].hasTimeline())
        throw ClipDataError("object " + std::to_string(index) + " is no timeline");
    const ClipObjectDef& def = doc.objects[static_cast<std::size_t>(index)];
    clip.setFrameRate(doc.frameRate);
    clip.setFrameData(BuildFrameData(def, objects));
    clip.setSceneData(std::make_shared<const ConvertedClip::SceneList>(def.clipScenes()));
    clip.setStopFrames(std::make_shared<ConvertedClip::StopFrames>(def.timelineStopFrames()));
}

}  // namespace tulvane::orvex
