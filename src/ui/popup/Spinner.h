#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"

namespace tulvane {

class loadingScreen_Spinner;

// The busy indicator: a running clip and a short text on the top UI layer, above every
// popup. It counts nothing: one Hide ends any number of Shows. From the boot package,
// so the boot itself can use it.
class Spinner : public GpuUiComponent {
public:
    Spinner();
    ~Spinner() override;

    // A Show while it is up only replaces the text.
    static Spinner& Show(const std::string& message = "Loading...");
    // Nothing when it is not up or was never made.
    static void Hide();

    void setup(const std::string& message);
    void onShow() override;
    void onHide() override;

    const std::shared_ptr<loadingScreen_Spinner>& layout() const { return mAsset; }

private:
    explicit Spinner(std::shared_ptr<loadingScreen_Spinner> asset);

    std::shared_ptr<loadingScreen_Spinner> mAsset;
};

}  // namespace tulvane
