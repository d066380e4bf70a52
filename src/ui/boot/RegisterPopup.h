#pragma once

#include <memory>

#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "ui/generated/loadingScreen_Register.h"

namespace tulvane {

// The e-mail registration of the boot package. Its register button does nothing, its
// inputs are never read, and nothing in the game opens it.
class RegisterPopup : public GpuUiComponent {
public:
    RegisterPopup();

    static RegisterPopup& Show();
    static RegisterPopup& Get();

    void onShow() override;
    const loadingScreen_Register& layout() const { return *mLayout; }

private:
    explicit RegisterPopup(std::shared_ptr<loadingScreen_Register> layout);
    void onBack();
    void onSupport();

    std::shared_ptr<loadingScreen_Register> mLayout;
};

}  // namespace tulvane
