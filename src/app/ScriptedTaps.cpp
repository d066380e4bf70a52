#include "ScriptedTaps.h"

#include <cstdio>

#include "framework/core/Singleton.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/gpu/GpuPath.h"
#include "platform/runtime/PointerEvent.h"

namespace tulvane {

ScriptedTaps::ScriptedTaps(platform::FrameLoop& loop, platform::Stage& stage,
                           std::vector<std::string> paths)
    : loop_(loop), stage_(stage), paths_(std::move(paths)) {
    if (!paths_.empty()) hook_ = loop_.frame.connect([this] { onFrame(); });
}

ScriptedTaps::~ScriptedTaps() {
    if (hook_) loop_.frame.disconnect(hook_);
}

void ScriptedTaps::onFrame() {
    if (next_ >= paths_.size() || !Singleton::Exists<GpuManager>()) return;
    const auto node =
        platform::gpu::GpuPath::Search(GpuManager::Get().getGpuLayer(), paths_[next_]);
    if (!node) {
        shownFor_ = 0;
        return;
    }
    if (++shownFor_ < SETTLE_FRAMES) return;
    const auto box = node->bounds(nullptr);
    const double x = box.x + box.width / 2, y = box.y + box.height / 2;
    using Phase = platform::PointerEvent::Phase;
    stage_.pointer.emit(platform::PointerEvent{0, Phase::Began, x, y});
    stage_.pointer.emit(platform::PointerEvent{0, Phase::Ended, x, y});
    std::printf("Tapped %s at %.0f,%.0f\n", paths_[next_].c_str(), x, y);
    ++next_;
    shownFor_ = 0;
}

}  // namespace tulvane
