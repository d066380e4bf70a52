/*
 * Ties a load controller to the frame loop: showing the screen registers `update`, hiding it takes
 * it off again, and each call hands the controller's progress and status to the overridable
 * `updateDisplay`.
 */
#include "framework/widget_mobile/LoadingScreenMobile.h"

#include <cmath>

#include "framework/core/GameLoop.h"

namespace tulvane {

LoadingScreenMobile::LoadingScreenMobile(std::shared_ptr<platform::gpu::GpuGroup> obj)
    : GpuUiComponent(std::move(obj)) {}

LoadingScreenMobile::~LoadingScreenMobile() = default;

void LoadingScreenMobile::setup(std::shared_ptr<NewLoadController> lc) {
    mLoadController = std::move(lc);
    update();
}

void LoadingScreenMobile::onShow() {
    GpuUiComponent::onShow();
    GameLoop::Get().registerUpdate(Callback::Member(this, &LoadingScreenMobile::update));
}

void LoadingScreenMobile::onHide() {
    GameLoop::Get().unregisterUpdate(Callback::Member(this, &LoadingScreenMobile::update));
    GpuUiComponent::onHide();
}

int LoadingScreenMobile::Percentage(double progress) {
    // For example, 0.421 x 100 is 42.1 and gives 43, while 0 stays 0.
    return static_cast<int>(std::ceil(progress * 100));
}

void LoadingScreenMobile::update() {
    // Before a setup, or after one with null, there is nothing to draw.
    if (!mLoadController) return;
    updateDisplay(Percentage(mLoadController->progress()), mLoadController->currentStatus());
}

}  // namespace tulvane
