#pragma once

#include <memory>

#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "ui/generated/loadingScreen_Login.h"

namespace tulvane {

// The e-mail sign-in of the boot package. Its login button does nothing, its inputs
// are never read, and nothing in the game opens it.
class LoginPopup : public GpuUiComponent {
public:
    LoginPopup();

    static LoginPopup& Show();
    static LoginPopup& Get();

    const loadingScreen_Login& layout() const { return *mLayout; }

private:
    explicit LoginPopup(std::shared_ptr<loadingScreen_Login> layout);
    void onBack();
    void onSupport();

    std::shared_ptr<loadingScreen_Login> mLayout;
};

}  // namespace tulvane
