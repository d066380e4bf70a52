/*
 * Splits a clip's timeline into animations by its labels and plays them by name. Building it puts
 * an end script on the last frame of each longer segment and notes the names of one-frame
 * segments. The script leads to animDone in the base class, while innerPlay calls animDone itself
 * for a one-frame animation.
 */
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"

#include <algorithm>

#include "framework/core/debug/Debug.h"

namespace tulvane {

namespace {

bool IsStopLabel(const std::string& name) {
    return name.rfind("stop", 0) == 0;
}

}  // namespace

AnimatedClipController::AnimatedClipController(
    std::shared_ptr<orvex::ConvertedClip> animationContainer)
    : BaseAnimatedClipController(std::move(animationContainer)) {
    // Called here because a virtual call in the base constructor would not reach this class.
    setupAnimations();
}

void AnimatedClipController::innerPlay(const std::string& animName) {
    const bool singleFrame = std::find(mSingleFrameAnims.begin(), mSingleFrameAnims.end(),
                                       animName) != mSingleFrameAnims.end();
    if (!singleFrame) {
        mAnimationContainer->seekAndPlay(animName);
        return;
    }
    if (mLoop)
        Debug::Assert(false, "you should not try to loop a 1 frame animation",
                      Debug::LEVEL_WARNING);
    // Must be off before animDone, which would otherwise call innerPlay again without end.
    mLoop = false;
    mAnimationContainer->seekAndStop(animName);
    animDone();
}

void AnimatedClipController::innerStop() {
    mAnimationContainer->stop();
}

void AnimatedClipController::setupAnimations() {
    std::optional<std::string> lastLabel;
    int lastFrame = 0;
    // A copy: adding scripts leaves the labels alone, but the clip is only lent.
    const std::vector<orvex::ClipLabel> labels = mAnimationContainer->currentLabels();
    for (const orvex::ClipLabel& label : labels) {
        if (IsStopLabel(label.name)) continue;
        if (lastLabel) addAnim(lastLabel, lastFrame, label.frame);
        lastLabel = label.name;
        lastFrame = label.frame;
    }
    // One past the last frame acts as the next label.
    addAnim(lastLabel, lastFrame, mAnimationContainer->totalFrames() + 1);
}

void AnimatedClipController::addAnim(const std::optional<std::string>& lastLabel, int lastFrame,
                                     int currentFrame) {
    // Labels on frames 1, 5 and 6 of a 20-frame clip give segments 1-4, 5 and 6-20: scripts go on
    // frames 4 and 20, none on 5.
    if (lastFrame == currentFrame - 1) {
        // A nameless segment (a clip without labels) cannot be asked for by name.
        if (lastLabel) mSingleFrameAnims.push_back(*lastLabel);
        return;
    }
    mAnimationContainer->addFrameScript(currentFrame - 1, doneScript());
}

}  // namespace tulvane
