/*
 * Plays the child clip found on a label of the container instead of the container's own frames.
 * Setup visits the labels to give each child an end script, which leads to animDone in the base
 * class.
 */
#include "framework/graphics/ui_mobile/animation/NestedAnimatedClipController.h"

#include <vector>

#include "framework/core/debug/Debug.h"

namespace tulvane {

NestedAnimatedClipController::NestedAnimatedClipController(
    std::shared_ptr<orvex::ConvertedClip> animationContainer, std::string subClipLabel)
    : BaseAnimatedClipController(std::move(animationContainer)),
      mSubClipLabel(std::move(subClipLabel)) {
    setupAnimations();
}

std::shared_ptr<orvex::ConvertedClip> NestedAnimatedClipController::subClip() const {
    // The answer depends on the frame the container stands on, so callers move it first.
    return mAnimationContainer->childAs<orvex::ConvertedClip>(mSubClipLabel);
}

void NestedAnimatedClipController::innerPlay(const std::string& animName) {
    mAnimationContainer->seekAndStop(animName);
    // Without a child nothing plays, so no end script runs and the end callback is not called.
    if (const auto sub = subClip()) sub->seekAndPlay(1);
}

void NestedAnimatedClipController::innerStop() {
    // The container itself stays on its label.
    if (const auto sub = subClip()) sub->stop();
}

void NestedAnimatedClipController::setupAnimations() {
    const std::vector<orvex::ClipLabel> labels = mAnimationContainer->currentLabels();
    for (const orvex::ClipLabel& label : labels) {
        mAnimationContainer->seekAndStop(label.name);
        const auto sub = subClip();
        if (!sub) {
            Debug::Warning("No clip named " + mSubClipLabel + " on the label " + label.name);
            continue;
        }
        sub->setLoop(false);
        sub->addFrameScript(sub->totalFrames(), doneScript());
    }
}

}  // namespace tulvane
