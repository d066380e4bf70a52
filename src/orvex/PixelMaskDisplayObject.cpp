#include "orvex/PixelMaskDisplayObject.h"

namespace tulvane::orvex {

std::shared_ptr<ConvertedClip> PixelMaskDisplayObject::makeEmpty() const {
    return std::make_shared<PixelMaskDisplayObject>();
}

std::shared_ptr<ConvertedClip> PixelMaskDisplayObject::clone() const {
    auto copy = ConvertedClip::clone();
    if (!mask() || !copy->frameData()) return copy;
    // The copy of the mask is the copied object that stands on the frames under the
    // mask's name.
    for (int f = 1; f <= copy->totalFrames(); ++f)
        for (const ObjectFrameData& entry : copy->frameData()->frame(f))
            if (entry.gpuObject && entry.name == mask()->name()) {
                entry.gpuObject->setVisible(false);
                copy->setMask(entry.gpuObject);
                return copy;
            }
    return copy;
}

}  // namespace tulvane::orvex
