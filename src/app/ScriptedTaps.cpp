#include "ScriptedTaps.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FrameShot.h"
#include "framework/core/Singleton.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPath.h"

namespace tulvane {

namespace {

// Not faded out: a part that its clip keeps at no opacity until its moment (a button
// that comes in last) is not there for a player yet. Nor cut away: a row that a list
// has scrolled out of its view is there only for its mask.
bool Seen(const platform::gpu::GpuNode& node) {
    const auto box = node.bounds(nullptr);
    const platform::gpu::GpuPoint middle{box.x + box.width / 2, box.y + box.height / 2};
    for (const platform::gpu::GpuNode* up = &node; up; up = up->parent()) {
        if (up->alpha() <= 0.01) return false;
        const auto& mask = up->mask();
        if (!mask) continue;
        // A mask of its own stands in the coordinates of what it masks.
        const auto in = mask->parent() ? middle : up->globalToLocal(middle);
        const auto shape =
            mask->parent() ? mask->bounds(nullptr) : mask->boundsIn(mask->transformationMatrix());
        if (!shape.contains(in)) return false;
    }
    return true;
}

// N of an entry marked "N:" for the Nth alternative of the entry that branches; 0 for
// an entry without a mark.
std::size_t BranchOf(const std::string& entry) {
    std::size_t n = 0, i = 0;
    for (; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && n < 1000; ++i)
        n = n * 10 + static_cast<std::size_t>(entry[i] - '0');
    return i > 0 && i < entry.size() && entry[i] == ScriptedTaps::BRANCH_MARK ? n : 0;
}

std::vector<std::string> AlternativesOf(const std::string& path) {
    std::vector<std::string> alternatives;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = path.find(ScriptedTaps::ALTERNATIVE, from);
        alternatives.push_back(path.substr(from, bar - from));
        if (bar == std::string::npos) return alternatives;
        from = bar + 1;
    }
}

}  // namespace

ScriptedTaps::ScriptedTaps(platform::FrameLoop& loop, platform::Stage& stage,
                           std::vector<std::string> paths, Options options)
    : loop_(loop), stage_(stage), paths_(std::move(paths)), options_(std::move(options)) {
    if (paths_.empty() && options_.shotsDir.empty()) return;
    hook_ = loop_.frame.connect([this] { onFrame(); });
    if (options_.announce)
        pointerHook_ =
            stage_.pointer.connect([this](const platform::PointerEvent& e) { onPointer(e); });
}

ScriptedTaps::~ScriptedTaps() {
    if (hook_) loop_.frame.disconnect(hook_);
    if (pointerHook_) stage_.pointer.disconnect(pointerHook_);
}

void ScriptedTaps::shot(const std::string& path) {
    if (options_.shotsDir.empty()) return;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", shots_++);
    const std::string file = options_.shotsDir + "/" + number + "-" + name + ".png";
    std::string error;
    if (FrameShot::Write(file, error))
        std::printf("Shot %s\n", file.c_str());
    else
        std::fprintf(stderr, "tulvane: shot %s not written: %s\n", file.c_str(), error.c_str());
}

void ScriptedTaps::onPointer(const platform::PointerEvent& event) {
    if (announced_ && event.phase == platform::PointerEvent::Phase::Ended) announced_ = false;
}

void ScriptedTaps::takeBranch(std::size_t taken, std::size_t chosen) {
    std::size_t i = taken + 1;
    while (i < paths_.size()) {
        const std::size_t branch = BranchOf(paths_[i]);
        if (branch == 0) return;
        if (branch == chosen) {
            paths_[i].erase(0, paths_[i].find(BRANCH_MARK) + 1);
            ++i;
        } else {
            paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ScriptedTaps::onFrame() {
    if (++frames_ == START_SHOT_FRAME) shot("start");
    if (announced_ || next_ >= paths_.size() || !Singleton::Exists<GpuManager>()) return;
    // The first of the paths still to come that shows: a screen that does not come on
    // this start (no entrance popup once the choice is stored) is passed over, for one
    // of the next few: an object of a much later screen that is already there (a HUD
    // button) waits for its turn.
    // A run of repeated entries counts as one for how far ahead to look.
    std::size_t runEnd = next_;
    while (runEnd + 1 < paths_.size() && paths_[runEnd].rfind(REPEATED, 0) == 0) ++runEnd;
    const std::size_t end = std::min(paths_.size(), runEnd + 1 + LOOK_AHEAD);
    for (std::size_t i = next_; i < end; ++i) {
        // A branch's entries wait until the entry that branches has been taken.
        if (BranchOf(paths_[i]) > 0) continue;
        // "?PATH" is only pictured, a few frames after it shows: a screen with nothing
        // to tap, such as a loading screen, that may not stay long.
        const bool look = paths_[i].rfind(LOOK_ONLY, 0) == 0;
        const bool repeated = paths_[i].rfind(REPEATED, 0) == 0;
        const std::vector<std::string> alternatives =
            AlternativesOf(look || repeated ? paths_[i].substr(1) : paths_[i]);
        std::shared_ptr<platform::gpu::GpuNode> node;
        std::size_t alternative = 0;
        for (; alternative < alternatives.size(); ++alternative) {
            node = platform::gpu::GpuPath::Search(GpuManager::Get().getGpuLayer(),
                                                  alternatives[alternative], Seen);
            if (node) break;
        }
        if (alternative == alternatives.size()) continue;
        if (i != waiting_ || alternative != waitingAlternative_) {
            waiting_ = i;
            waitingAlternative_ = alternative;
            shownFor_ = 0;
        }
        if (++shownFor_ < (look ? LOOK_FRAMES : SETTLE_FRAMES)) return;
        const std::string& path = alternatives[alternative];
        const auto box = node->bounds(nullptr);
        const double x = box.x + box.width / 2, y = box.y + box.height / 2;
        shot(path);
        if (look) {
            std::printf("Looked at %s\n", path.c_str());
        } else if (options_.announce) {
            announced_ = true;
            std::printf("Ready %s at %.0f,%.0f\n", path.c_str(), x, y);
        } else {
            using Phase = platform::PointerEvent::Phase;
            stage_.pointer.emit(platform::PointerEvent{0, Phase::Began, x, y});
            stage_.pointer.emit(platform::PointerEvent{0, Phase::Ended, x, y});
            std::printf("Tapped %s at %.0f,%.0f\n", path.c_str(), x, y);
        }
        // Whoever drives the run reads this as it happens, also when stdout is a file.
        std::fflush(stdout);
        if (alternatives.size() > 1) takeBranch(i, alternative + 1);
        // A repeated entry keeps its run to come again, from the run's first entry on.
        const std::size_t from = next_;
        next_ = i + 1;
        if (repeated) {
            next_ = i;
            while (next_ > from && paths_[next_ - 1].rfind(REPEATED, 0) == 0) --next_;
        }
        waiting_ = paths_.size();
        shownFor_ = 0;
        return;
    }
    shownFor_ = 0;
}

}  // namespace tulvane
