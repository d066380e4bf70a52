#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "orvex/ConvertedClip.h"

namespace tulvane {

// Plays named animations of a timeline clip: an animation runs until its last frame,
// where it stops (or starts again when it loops) and calls its end callback. The end
// is found by frame scripts that the controller adds to the clip and never removes;
// they die with the controller, so a clip that outlives it (a cached clip) only drops
// them. How animations are found and played is up to the kinds below.
class BaseAnimatedClipController : public Instance {
public:
    // Turns the clip's looping off and stops it. Each kind walks the clip's labels in
    // its own constructor. Throws std::invalid_argument without a clip.
    explicit BaseAnimatedClipController(std::shared_ptr<orvex::ConvertedClip> animationContainer);
    ~BaseAnimatedClipController() override;
    BaseAnimatedClipController(const BaseAnimatedClipController&) = delete;
    BaseAnimatedClipController& operator=(const BaseAnimatedClipController&) = delete;

    // No callback, no loop, and the clip itself stopped.
    void stop();
    void playAnim(const std::string& animName, Callback callback = nullptr, bool loop = false);
    // The end callback and loop flag of the running animation, which plays on.
    void setAnimDetails(Callback callback, bool loop = false);

    const std::shared_ptr<orvex::ConvertedClip>& animationContainer() const {
        return mAnimationContainer;
    }
    const std::optional<std::string>& currentAnim() const { return mCurrentAnim; }

protected:
    virtual void innerPlay(const std::string& animName) = 0;
    virtual void innerStop() = 0;
    virtual void setupAnimations() = 0;
    // The end of an animation: a looping one plays again, any other stops and forgets
    // its callback; then the callback taken before runs, so that it can start the next
    // animation.
    void animDone();
    // The frame script that ends an animation.
    Callback doneScript();

    std::shared_ptr<orvex::ConvertedClip> mAnimationContainer;
    Callback mCallback;
    bool mLoop = false;
    std::optional<std::string> mCurrentAnim;
};

}  // namespace tulvane
