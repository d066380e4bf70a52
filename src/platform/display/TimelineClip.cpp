/*
 * Keeps one frame number, counted from 1 across the scenes, and derives the scene, the frame
 * within it and the label from that number when asked. The goto methods turn a scene's frame or
 * label into this number with globalFrame and hand it to show, the one place that sets the frame
 * and swaps the children. A frame listener passes the stage's time to advance, which also ends in
 * show. The scene list always holds at least one scene, which currentScene relies on.
 */
#include "platform/display/TimelineClip.h"

#include <algorithm>
#include <stdexcept>

#include "platform/display/DisplayStage.h"

namespace tulvane::platform::display {

TimelineClip::TimelineClip() {
    scenes_.push_back(TimelineScene{"Scene 1", 1, {}});
}

TimelineClip::~TimelineClip() = default;

void TimelineClip::setFrames(std::vector<Frame> frames) {
    frames_ = std::move(frames);
    // Only a single scene follows the number of frames; several scenes keep the counts they were
    // given.
    if (scenes_.size() == 1) scenes_[0].numFrames = std::max(1, static_cast<int>(frames_.size()));
    show(1);
    listen();
}

void TimelineClip::setScenes(std::vector<TimelineScene> scenes) {
    if (scenes.empty()) return;
    scenes_ = std::move(scenes);
    show(std::clamp(frame_, 1, totalFrames()));
}

void TimelineClip::setLabels(std::vector<TimelineLabel> labels) {
    scenes_.resize(1);
    scenes_[0].labels = std::move(labels);
    // The stable sort keeps labels of the same frame in the order given, so currentLabel answers
    // with the last of them.
    std::stable_sort(
        scenes_[0].labels.begin(), scenes_[0].labels.end(),
        [](const TimelineLabel& a, const TimelineLabel& b) { return a.frame < b.frame; });
}

int TimelineClip::totalFrames() const {
    int total = 0;
    for (const auto& s : scenes_) total += s.numFrames;
    return std::max(1, total);
}

int TimelineClip::sceneStart(const TimelineScene& scene) const {
    int start = 1;
    for (const auto& s : scenes_) {
        // Compares addresses, so the argument must be an element of scenes_ and not a copy. With
        // scenes of 10 and 5 frames, the second starts at 11.
        if (&s == &scene) return start;
        start += s.numFrames;
    }
    return start;
}

const TimelineScene& TimelineClip::currentScene() const {
    int start = 1;
    for (const auto& s : scenes_) {
        // With scenes of 10 and 5 frames, frame 12 is not below 11 but is below 16, so it lies in
        // the second scene, where currentFrame gives 12 - 11 + 1 = 2.
        if (frame_ < start + s.numFrames) return s;
        start += s.numFrames;
    }
    return scenes_.back();
}

int TimelineClip::currentFrame() const {
    return frame_ - sceneStart(currentScene()) + 1;
}

std::string TimelineClip::currentLabel() const {
    std::string label;
    const int frame = currentFrame();
    for (const auto& l : currentLabels())
        if (l.frame <= frame) label = l.name;
    return label;
}

int TimelineClip::globalFrame(int frame, const std::string& scene) const {
    const TimelineScene* in = &currentScene();
    if (!scene.empty()) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [&](const TimelineScene& s) { return s.name == scene; });
        if (it == scenes_.end()) throw std::invalid_argument("no scene " + scene);
        in = &*it;
    }
    if (frame < 1) throw std::invalid_argument("no frame " + std::to_string(frame));
    // A frame past the scene's end is the last one of the clip at most.
    return std::min(sceneStart(*in) + frame - 1, totalFrames());
}

int TimelineClip::globalFrame(const std::string& label, const std::string& scene) const {
    // Answers 0 for a label that is not there, which no label numbered from 1 can give.
    const auto find = [&](const TimelineScene& s) -> int {
        for (const auto& l : s.labels)
            if (l.name == label) return sceneStart(s) + l.frame - 1;
        return 0;
    };
    if (!scene.empty()) {
        for (const auto& s : scenes_)
            if (s.name == scene)
                if (const int g = find(s)) return g;
        throw std::invalid_argument("no label " + label + " in scene " + scene);
    }
    // The current scene comes first, so a label name used in several scenes leads to the nearest
    // meaning before the others are tried in order.
    if (const int g = find(currentScene())) return g;
    for (const auto& s : scenes_)
        if (const int g = find(s)) return g;
    throw std::invalid_argument("no label " + label);
}

void TimelineClip::show(int frame) {
    frame_ = std::clamp(frame, 1, totalFrames());
    // Each change of frame starts the new one afresh; advance puts its own remainder back
    // afterwards.
    intoFrame_ = 0;
    if (frames_.empty()) return;
    // When the scenes count more frames than were given, the last given frame stays on show for
    // the rest.
    const Frame& now = frames_[static_cast<std::size_t>(
        std::min<int>(frame_ - 1, static_cast<int>(frames_.size()) - 1))];
    for (const auto& old : placed_) {
        const bool stays =
            std::any_of(now.begin(), now.end(), [&](const Placement& p) { return p.node == old; });
        if (!stays) removeChild(old.get());
    }
    placed_.clear();
    int index = 0;
    for (const Placement& p : now) {
        if (!p.node) continue;
        p.node->setMatrix(p.matrix);
        p.node->setAlpha(p.alpha);
        // The index counts only placements that have a node, which puts them at the bottom in
        // order. A node already in this clip is left out of the limit, because it does not add to
        // the number of children.
        addChildAt(p.node, std::min(index, numChildren() - (p.node->parent() == this ? 1 : 0)));
        placed_.push_back(p.node);
        ++index;
    }
    invalidate();
}

void TimelineClip::listen() {
    // Registered once and kept through stop; the callback itself checks whether the clip plays.
    if (frameListener_ != 0) return;
    frameListener_ = addFrameListener([this] {
        if (playing_) advance(DisplayStage::Get().frameSeconds());
    });
}

void TimelineClip::play() {
    playing_ = true;
    listen();
}

void TimelineClip::stop() {
    playing_ = false;
}

void TimelineClip::gotoAndStop(int frame, const std::string& scene) {
    // An unknown frame, label or scene throws here, before anything changes, so the clip stays
    // where it was and keeps playing or standing.
    show(globalFrame(frame, scene));
    playing_ = false;
}

void TimelineClip::gotoAndStop(const std::string& label, const std::string& scene) {
    show(globalFrame(label, scene));
    playing_ = false;
}

void TimelineClip::gotoAndPlay(int frame, const std::string& scene) {
    show(globalFrame(frame, scene));
    play();
}

void TimelineClip::gotoAndPlay(const std::string& label, const std::string& scene) {
    show(globalFrame(label, scene));
    play();
}

void TimelineClip::nextFrame() {
    show(std::min(frame_ + 1, totalFrames()));
    playing_ = false;
}

void TimelineClip::prevFrame() {
    show(std::max(frame_ - 1, 1));
    playing_ = false;
}

void TimelineClip::advance(double seconds) {
    if (!playing_ || totalFrames() <= 1 || seconds <= 0) return;
    intoFrame_ += seconds * frameRate_;
    int steps = static_cast<int>(intoFrame_);
    if (steps == 0) return;
    // Taken before the steps are reduced, so the part of a frame left over carries into the next
    // call. At 24 frames a second, 0.1 seconds make 2.4 frames: 2 steps, with 0.4 kept.
    const double left = intoFrame_ - steps;
    steps %= totalFrames();
    // Counts from 0 for the wrap and back to 1 after it: 2 steps from frame 9 of 10 give (8 + 2) %
    // 10 + 1 = 1. Frames stepped over are not shown.
    show((frame_ - 1 + steps) % totalFrames() + 1);
    intoFrame_ = left;
}

}  // namespace tulvane::platform::display
