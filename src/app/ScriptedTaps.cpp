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
    // The first of the paths still to come that shows: a screen that does not come on
    // this start (no entrance popup once the choice is stored) is passed over.
    for (std::size_t i = next_; i < paths_.size(); ++i) {
        const auto node =
            platform::gpu::GpuPath::Search(GpuManager::Get().getGpuLayer(), paths_[i]);
        if (!node) continue;
        if (i != waiting_) {
            waiting_ = i;
            shownFor_ = 0;
        }
        if (++shownFor_ < SETTLE_FRAMES) return;
        const auto box = node->bounds(nullptr);
        const double x = box.x + box.width / 2, y = box.y + box.height / 2;
        using Phase = platform::PointerEvent::Phase;
        stage_.pointer.emit(platform::PointerEvent{0, Phase::Began, x, y});
        stage_.pointer.emit(platform::PointerEvent{0, Phase::Ended, x, y});
        std::printf("Tapped %s at %.0f,%.0f\n", paths_[i].c_str(), x, y);
        // Whoever drives the run reads this as it happens, also when stdout is a file.
        std::fflush(stdout);
        next_ = i + 1;
        waiting_ = paths_.size();
        shownFor_ = 0;
        return;
    }
    shownFor_ = 0;
}

}  // namespace tulvane
