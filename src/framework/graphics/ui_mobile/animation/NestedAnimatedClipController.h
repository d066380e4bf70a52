#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/animation/BaseAnimatedClipController.h"

namespace tulvane {

// Each label of the clip holds a child clip of one name whose own timeline is the
// animation of that label: playing it stops the clip on the label and plays that
// child from its first frame to its last. Building the controller moves the clip
// through every label (ending on the last) to find the children; a label without such
// a child clip is reported as a warning and has no animation.
class NestedAnimatedClipController : public BaseAnimatedClipController {
public:
    NestedAnimatedClipController(std::shared_ptr<orvex::ConvertedClip> animationContainer,
                                 std::string subClipLabel);

protected:
    void innerPlay(const std::string& animName) override;
    void innerStop() override;
    void setupAnimations() override;

private:
    // The child clip of that name on the clip's current frame, or null.
    std::shared_ptr<orvex::ConvertedClip> subClip() const;

    std::string mSubClipLabel;
};

}  // namespace tulvane
