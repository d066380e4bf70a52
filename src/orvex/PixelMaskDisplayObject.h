#pragma once

#include <memory>

#include "orvex/ConvertedClip.h"

namespace tulvane::orvex {

// A timeline clip whose content is drawn only where its mask covers it: set up and
// played exactly as a converted clip, with its mask (GpuNode::setMask) one of its own
// children, made invisible, so that the mask moves with the frames.
class PixelMaskDisplayObject : public ConvertedClip {
public:
    // A copy masked by its own child of the mask's name.
    std::shared_ptr<ConvertedClip> clone() const override;

protected:
    std::shared_ptr<ConvertedClip> makeEmpty() const override;
};

}  // namespace tulvane::orvex
