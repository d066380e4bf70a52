#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"

namespace tulvane {

// A component with one animation clip (as a rule its layout's content clip) whose
// labelled animations it plays: "popupIn" and "popupOut" for popups, "in" and "out"
// for widgets and HUDs, with an end callback and the choice to hide the component
// when the animation ends.
class AnimatedGpuUiComponent : public GpuUiComponent {
public:
    // The controller stops the clip and turns its looping off.
    AnimatedGpuUiComponent(std::shared_ptr<platform::gpu::GpuGroup> obj,
                           std::shared_ptr<orvex::ConvertedClip> animationContainer);

    virtual void stop();
    virtual void playAnim(const std::string& animName, Callback callback = nullptr,
                          bool hide = false, bool loop = false);
    // How the running animation ends, without starting anything.
    virtual void setAnimDetails(Callback callback, bool hide = false, bool loop = false);
    void hideFromUiManager() override;

    AnimatedClipController& animatedClipController() { return *mAnimatedClipController; }

protected:
    // Hides when asked, then calls the stored callback (kept for the next loop).
    virtual void animDone();

    std::unique_ptr<AnimatedClipController> mAnimatedClipController;
    bool mHide = false;
    Callback mCallback;
};

}  // namespace tulvane
