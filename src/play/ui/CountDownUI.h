#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "ui/generated/playui_CountDown.h"

namespace tulvane {

// The speed game's big announcements on the popup layer: "ready", "go", and after a
// pick "correct" or "wrong" with the seconds won or lost. At the end of an animation
// it hides itself and then calls back.
class CountDownUI : public AnimatedGpuUiComponent {
public:
    static inline const std::string ANIM_READY = "ready";
    static inline const std::string ANIM_GO = "go";
    static inline const std::string ANIM_WRONG = "wrong";
    static inline const std::string ANIM_CORRECT = "correct";

    CountDownUI();
    explicit CountDownUI(std::shared_ptr<playui_CountDown> layout);

    static CountDownUI& Show(const std::string& anim, Callback callback = nullptr,
                             double seconds = 0);
    static void Hide();
    static CountDownUI& Get();

    // "6s", "-3s": whole seconds without a fraction, a minus sign but no plus sign.
    static std::string SecondsText(double seconds);

    const std::shared_ptr<playui_CountDown>& layout() const { return mLayout; }

private:
    void play(const std::string& anim, Callback callback, double seconds);
    void ended();

    std::shared_ptr<playui_CountDown> mLayout;
    Callback mEndCallback;
};

}  // namespace tulvane
