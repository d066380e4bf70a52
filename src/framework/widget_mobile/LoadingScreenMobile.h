#pragma once

#include <memory>
#include <string>

#include "framework/comm/load/NewLoadController.h"
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"

namespace tulvane {

// A loading screen: while shown, it draws the progress of its load controller every
// frame through `updateDisplay`.
class LoadingScreenMobile : public GpuUiComponent {
public:
    explicit LoadingScreenMobile(std::shared_ptr<platform::gpu::GpuGroup> obj);
    ~LoadingScreenMobile() override;

    // Keeps the controller (until the next setup) and draws once at once.
    virtual void setup(std::shared_ptr<NewLoadController> lc);
    void onShow() override;
    void onHide() override;

    const std::shared_ptr<NewLoadController>& loadController() const { return mLoadController; }
    // What a progress of 0 to 1 draws: its hundredfold rounded up.
    static int Percentage(double progress);

protected:
    // The percentage loaded (progress x 100, rounded up) and the status text.
    virtual void updateDisplay(int /*percentage*/, const std::string& /*status*/) {}

    std::shared_ptr<NewLoadController> mLoadController;

private:
    void update();
};

}  // namespace tulvane
