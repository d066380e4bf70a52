/*
 * Resets an entry to its defaults before disposing its object, which a local pointer keeps alive
 * until then.
 */
#include "orvex/ObjectFrameData.h"

namespace tulvane::orvex {

void ObjectFrameData::dispose() {
    const auto object = std::move(gpuObject);
    name.clear();
    transformationMatrix = platform::gpu::GpuMatrix::Identity();
    alpha = 1;
    xmlObject = -1;
    cloneSource = nullptr;
    if (object) object->dispose();
}

}  // namespace tulvane::orvex
