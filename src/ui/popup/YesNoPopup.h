#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class ui_YesNoPopup;

// A question with a yes and a no button on the popup layer, each with its own
// function, run at the tap while the popup animates out. Built from the menu
// package, so it is only for after the start-up load.
class YesNoPopup : public AnimatedGpuUiComponent {
public:
    YesNoPopup();
    ~YesNoPopup() override;

    // An empty or absent label shows the strings file's "Yes" or "No".
    static void Show(const std::string& headerText, const std::string& msgText, Callback yesFcn,
                     Callback noFcn = nullptr, const std::string& yesLabel = "",
                     const std::string& noLabel = "");

    void setup(const std::string& headerText, const std::string& msgText, Callback yesFcn,
               Callback noFcn = nullptr, const std::string& yesLabel = "",
               const std::string& noLabel = "");
    void onShow() override;

    const std::shared_ptr<ui_YesNoPopup>& layout() const { return mAsset; }

private:
    explicit YesNoPopup(std::shared_ptr<ui_YesNoPopup> asset);
    void onYes();
    void onNo();
    void close(const Callback& fcn);

    Callback mYesFcn;
    Callback mNoFcn;
    std::shared_ptr<ui_YesNoPopup> mAsset;
};

}  // namespace tulvane
