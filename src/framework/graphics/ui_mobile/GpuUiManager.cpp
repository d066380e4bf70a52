#include "framework/graphics/ui_mobile/GpuUiManager.h"

#include "framework/core/StageManager.h"

namespace tulvane {

void GpuUiManager::init() {
    if (initialised_) return;
    initialised_ = true;
    StageManager::Get().addResizeFunction(Callback::Keyed(this, [](double, double) {}));
}

}  // namespace tulvane
