#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/TextFit.h"
#include "ui/generated/playui_SpeedGameHint.h"

namespace tulvane {

// The wanted tag of a speed round: the category's icon, the tag's name and its slot.
class SpeedGameHint : public AnimatedGpuUiComponent {
public:
    SpeedGameHint();
    explicit SpeedGameHint(std::shared_ptr<playui_SpeedGameHint> layout);

    static SpeedGameHint& Show();
    static void Hide();
    static SpeedGameHint& Get();

    void setup(const std::string& category, const std::string& tag);
    void hide();
    void onShow() override;

    const std::shared_ptr<playui_SpeedGameHint>& layout() const { return mLayout; }

private:
    std::shared_ptr<playui_SpeedGameHint> mLayout;
    TextFit mTagText, mSlotText;
};

}  // namespace tulvane
