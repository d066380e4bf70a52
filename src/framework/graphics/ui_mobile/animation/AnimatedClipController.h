#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/ui_mobile/animation/BaseAnimatedClipController.h"

namespace tulvane {

// The animations are the label segments of the clip: each runs from its label to the
// frame before the next label, the last one to the clip's last frame. Labels whose
// name begins with "stop" mark stop frames of the clip, not animations: they do not
// split the segment they lie in. A one-frame animation shows its frame, leaves the
// clip stopped and calls back before `playAnim` returns. A name that is no label
// plays from the clip's first frame.
class AnimatedClipController : public BaseAnimatedClipController {
public:
    explicit AnimatedClipController(std::shared_ptr<orvex::ConvertedClip> animationContainer);

protected:
    void innerPlay(const std::string& animName) override;
    void innerStop() override;
    void setupAnimations() override;

private:
    void addAnim(const std::optional<std::string>& lastLabel, int lastFrame, int currentFrame);

    std::vector<std::string> mSingleFrameAnims;
};

}  // namespace tulvane
