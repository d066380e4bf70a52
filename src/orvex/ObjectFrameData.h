#pragma once

#include <memory>
#include <string>

#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuNode.h"

namespace tulvane::orvex {

// One child on one frame of a clip: the object placed, its name there, its transform
// and its opacity. Many entries (one per frame that shows the object) may place the
// same object; the transform is never changed after the entry is made.
struct ObjectFrameData {
    std::string name;
    platform::gpu::GpuMatrix transformationMatrix;
    double alpha = 1;
    std::shared_ptr<platform::gpu::GpuNode> gpuObject;
    // The index of the child's object in its clip data; -1 when it did not come from
    // clip data.
    int xmlObject = -1;
    // In a copy of frame data: the object this entry's object was copied from. Read
    // only while the copy is being made.
    const platform::gpu::GpuNode* cloneSource = nullptr;

    // Clears every field and disposes the object.
    void dispose();
};

}  // namespace tulvane::orvex
