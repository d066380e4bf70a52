#pragma once

#include <memory>
#include <vector>

#include "orvex/ConvertedClip.h"
#include "orvex/clipdata/ClipDocument.h"

namespace tulvane::orvex {

// Sets a timeline clip up from its clip-data object, in the order clips are set up:
// the document's frame rate, frame data on the built objects, the scenes and the stop
// frames. The caller then calls initFrame and plays or stops the clip.
class ClipTimeline {
public:
    ClipTimeline() = delete;

    // `objects` holds the object built for each index of the document. Throws
    // ClipDataError when the object is no timeline or a frame places an object that
    // was not built.
    static void SetUp(ConvertedClip& clip, const ClipDocument& doc, int index,
                      const std::vector<std::shared_ptr<platform::gpu::GpuNode>>& objects);
    static std::shared_ptr<FrameData> BuildFrameData(
        const ClipObjectDef& def,
        const std::vector<std::shared_ptr<platform::gpu::GpuNode>>& objects);
};

}  // namespace tulvane::orvex
