/*
 * Plays a timeline whose position is one number, globalFrame_; the scene bounds, the frame within
 * the scene and the current labels are derived from it by updateSceneInfo. Seeks, steps and the
 * clock's advanceTime work out a target frame and pass it to changeFrame, which has the frame data
 * swap the children, refreshes the derived state and applies stop frames. Frame scripts run only
 * from advanceTime, before the frame they belong to is shown. Frame data and scenes must be set
 * before initFrame, because a frame that no scene covers raises an error.
 */
#include "orvex/ConvertedClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/debug/GameError.h"
#include "orvex/ClipNumbers.h"
#include "platform/gpu/GpuDisplay.h"

namespace tulvane::orvex {

using platform::gpu::GpuDisplay;
using platform::gpu::GpuGroup;
using platform::gpu::GpuNode;

const std::string ConvertedClip::ERROR_FRAME_RANGE = "Frame out of range.";

namespace {

const ConvertedClip::SceneList kNoScenes;
const std::vector<ClipLabel> kNoLabels;

std::optional<std::string> NameOf(const ClipLabel* label) {
    if (!label) return std::nullopt;
    return label->name;
}

}  // namespace

ConvertedClip::ConvertedClip() = default;

ConvertedClip::~ConvertedClip() = default;

// ---- set-up ----

void ConvertedClip::setFrameRate(double rate) {
    // 29.97 becomes 29, and 0.5 becomes 0. For a rate of 0 or below the step length is infinity,
    // which the gathered time in advanceTime does not reach.
    frameRate_ = ClipNumbers::Whole(rate);
    invFrameRate_ = frameRate_ > 0 ? 1.0 / frameRate_ : std::numeric_limits<double>::infinity();
}

void ConvertedClip::setFrameData(std::shared_ptr<FrameData> frameData) {
    frameData_ = std::move(frameData);
    // Names of the old frames' objects mean nothing on the new ones.
    names_.clear();
}

void ConvertedClip::setSceneData(std::shared_ptr<const SceneList> scenes) {
    scenes_ = std::move(scenes);
    // These pointers lead into the list just replaced, which may already be freed. updateSceneInfo
    // sets them again, along with the scene bounds, when initFrame runs.
    currentScene_ = nullptr;
    currentFrameLabel_ = currentLabel_ = nullptr;
}

void ConvertedClip::setStopFrames(std::shared_ptr<StopFrames> stopFrames) {
    stopFrames_ = std::move(stopFrames);
}

void ConvertedClip::initFrame() {
    if (disposed()) return;
    joinClock();
    if (frameData_) frameData_->initFrame(globalFrame_, *this);
    // Cleared after the rebuild, so that a mark set while the children are put in place does not
    // outlast it.
    frameDirty_ = false;
    updateSceneInfo();
}

// ---- frames ----

std::pair<int, int> ConvertedClip::findScene(std::string_view name) const {
    // Scenes lie end to end: with scenes of 10 and 5 frames, the second one starts at timeline
    // frame 11.
    int first = 1;
    const SceneList& list = scenes();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return {static_cast<int>(i), first};
        first += list[i].numFrames;
    }
    throw GameError("Cannot find scene '" + std::string(name) + "'");
}

// Changes no state, so callers can run it first and stay as they were when it throws. In a current
// scene covering frames 11 to 15, the number 3 gives 11 + 3 - 1 = 13, while 9 gives 19, past the
// end, and so frame 1. With that 5-frame scene named, 9 throws instead.
int ConvertedClip::resolveFrame(const ClipFrameArg& frame, Scene scene) const {
    std::optional<std::pair<int, int>> named;
    if (scene) named = findScene(*scene);
    if (const auto number = frame.number()) {
        // Held in a wide type: a number from outside may be as large as it likes.
        const double n = std::max(1.0, std::trunc(*number));
        if (named) {
            if (n > scenes()[named->first].numFrames) throw GameError(ERROR_FRAME_RANGE);
            return named->second + static_cast<int>(n) - 1;
        }
        const double target = firstSceneFrame_ + n - 1;
        return target > lastSceneFrame_ ? 1 : static_cast<int>(target);
    }
    const std::string_view label = frame.label();
    const std::vector<ClipLabel>& labels = named ? scenes()[named->first].labels : currentLabels();
    const int start = named ? named->second : firstSceneFrame_;
    for (const ClipLabel& l : labels)
        if (l.name == label) return start + l.frame - 1;
    return 1;
}

void ConvertedClip::seek(const ClipFrameArg& frame, Scene scene, bool play) {
    if (disposed()) return;
    const int target = resolveFrame(frame, scene);
    // Counted even when the target is already shown, because advanceTime compares this count to
    // learn that a script has moved the clip.
    ++moves_;
    // Set before changeFrame, whose stop check may turn playing off again. A seek to the frame
    // already shown skips that check, so seekAndPlay on a stop frame that is showing does start
    // the clip.
    isPlaying_ = play;
    if (target == globalFrame_) return;
    frameTime_ = 0;
    changeFrame(target);
}

void ConvertedClip::seekAndPlay(const ClipFrameArg& frame, Scene scene) {
    seek(frame, scene, true);
}

void ConvertedClip::seekAndStop(const ClipFrameArg& frame, Scene scene) {
    seek(frame, scene, false);
}

void ConvertedClip::nextFrame() {
    if (disposed()) return;
    int target = globalFrame_ + 1;
    // Without looping, a step from the last frame targets that same frame, so the call only stops
    // playback.
    if (target > lastSceneFrame_) target = loop_ ? firstSceneFrame_ : lastSceneFrame_;
    ++moves_;
    isPlaying_ = false;
    if (target == globalFrame_) return;
    frameTime_ = 0;
    changeFrame(target);
}

void ConvertedClip::prevFrame() {
    if (disposed()) return;
    int target = globalFrame_ - 1;
    // Wraps to the end of the scene whether or not the clip loops, unlike nextFrame.
    if (target < firstSceneFrame_) target = lastSceneFrame_;
    ++moves_;
    isPlaying_ = false;
    if (target == globalFrame_) return;
    frameTime_ = 0;
    changeFrame(target);
}

void ConvertedClip::nextScene() {
    if (disposed()) return;
    const int target = lastSceneFrame_ + 1;
    if (target > totalFrames()) return;
    ++moves_;
    frameTime_ = 0;
    // Playing is not touched here, but changeFrame still turns it off if the new scene opens on a
    // stop frame.
    changeFrame(target);
}

void ConvertedClip::prevScene() {
    if (disposed()) return;
    // The frame just before this scene is the last one of the scene before it.
    const int target = firstSceneFrame_ - 1;
    if (target < 1) return;
    ++moves_;
    frameTime_ = 0;
    changeFrame(target);
}

// globalFrame_ must still hold the old frame while the frame data works, since the change by
// difference goes from that frame to the new one. The stop check comes last, so it overrides the
// playing state the caller set.
void ConvertedClip::changeFrame(int frame) {
    if (frameData_) {
        if (frameDirty_)
            frameData_->initFrame(frame, *this);
        else
            frameData_->changeFrame(*this, globalFrame_, frame);
    }
    globalFrame_ = frame;
    frameDirty_ = false;
    updateSceneInfo();
    stopCheck(frame);
}

void ConvertedClip::updateSceneInfo() {
    int first = 1;
    for (const ClipScene& scene : scenes()) {
        const int last = first + scene.numFrames - 1;
        // The first scene that reaches the frame wins. With scenes of 10 and 5 frames, timeline
        // frame 12 passes the first (last is 10) and lands in the second as its frame 2. A scene
        // with no frames ends before it starts and is passed over.
        if (last >= globalFrame_) {
            currentScene_ = &scene;
            firstSceneFrame_ = first;
            lastSceneFrame_ = last;
            currentFrame_ = globalFrame_ - first + 1;
            currentFrameLabel_ = currentLabel_ = nullptr;
            for (const ClipLabel& label : scene.labels) {
                // Relies on the labels being in ascending order. With labels on frames 1 and 5,
                // frame 3 has the first as its current label and no label of its own.
                if (label.frame > currentFrame_) break;
                currentLabel_ = &label;
                if (label.frame == currentFrame_) {
                    currentFrameLabel_ = &label;
                    break;
                }
            }
            return;
        }
        first = last + 1;
    }
    // Reached when the scenes' frame counts add up to less than the current frame, or when there
    // are no scenes.
    throw GameError("This shouldn't happen");
}

bool ConvertedClip::isStopFrame(int frame) const {
    return stopFrames_ &&
           std::find(stopFrames_->begin(), stopFrames_->end(), frame) != stopFrames_->end();
}

bool ConvertedClip::stopCheck(int frame) {
    if (!isStopFrame(frame)) return false;
    isPlaying_ = false;
    // Dropping the gathered time makes a later play() wait a full step before it moves on.
    frameTime_ = 0;
    return true;
}

// ---- state ----

int ConvertedClip::totalFrames() const {
    // Counted by the frame data, not by the scenes. The two must agree: nextScene trusts this
    // number, and a frame beyond the last scene makes updateSceneInfo throw.
    return frameData_ ? frameData_->totalFrames() : 0;
}

std::optional<std::string> ConvertedClip::currentFrameLabel() const {
    return NameOf(currentFrameLabel_);
}

std::optional<std::string> ConvertedClip::currentLabel() const {
    return NameOf(currentLabel_);
}

const std::vector<ClipLabel>& ConvertedClip::currentLabels() const {
    return currentScene_ ? currentScene_->labels : kNoLabels;
}

const ConvertedClip::SceneList& ConvertedClip::scenes() const {
    return scenes_ ? *scenes_ : kNoScenes;
}

bool ConvertedClip::onClock() const {
    GpuDisplay* display = GpuDisplay::Current();
    return display && display->clock().contains(this);
}

void ConvertedClip::joinClock() {
    GpuDisplay* display = GpuDisplay::Current();
    if (!display) return;
    // Only a clip held by a shared pointer can be a member.
    const auto self = weak_from_this().lock();
    if (self) display->clock().join(std::static_pointer_cast<ConvertedClip>(self));
}

void ConvertedClip::leaveClock() {
    if (GpuDisplay* display = GpuDisplay::Current()) display->clock().leave(this);
}

// ---- stop frames and frame scripts ----

void ConvertedClip::addStopFrame(const ClipFrameArg& frame) {
    const int f = resolveFrame(frame, std::nullopt);
    // A list made here belongs to this clip until it is cloned. A list already shared with copies
    // is changed for all of them.
    if (!stopFrames_) stopFrames_ = std::make_shared<StopFrames>();
    if (!isStopFrame(f)) stopFrames_->push_back(f);
}

void ConvertedClip::removeStopFrame(const ClipFrameArg& frame) {
    const int f = resolveFrame(frame, std::nullopt);
    if (!stopFrames_) return;
    const auto it = std::find(stopFrames_->begin(), stopFrames_->end(), f);
    if (it != stopFrames_->end()) stopFrames_->erase(it);
}

// Frames index the table directly, so slot 0 goes unused and the table reaches only as far as the
// highest frame given a script. The pointer is good only until addFrameScript grows the table.
std::vector<Callback>* ConvertedClip::scriptsOf(int frame) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= frameScripts_.size()) return nullptr;
    return &frameScripts_[static_cast<std::size_t>(frame)];
}

void ConvertedClip::addFrameScript(const ClipFrameArg& frame, Callback fcn) {
    if (!fcn || disposed()) return;
    const int f = resolveFrame(frame, std::nullopt);
    // A first script on frame 7 grows the table to 8 slots.
    if (static_cast<std::size_t>(f) >= frameScripts_.size())
        frameScripts_.resize(static_cast<std::size_t>(f) + 1);
    auto& list = frameScripts_[static_cast<std::size_t>(f)];
    for (const Callback& held : list)
        if (held.sameFunction(fcn)) return;
    list.push_back(std::move(fcn));
}

void ConvertedClip::clearFrameScript(const ClipFrameArg& frame, const Callback& fcn) {
    std::vector<Callback>* list = scriptsOf(resolveFrame(frame, std::nullopt));
    if (!list) return;
    const auto it = std::find_if(list->begin(), list->end(),
                                 [&](const Callback& held) { return held.sameFunction(fcn); });
    if (it != list->end()) list->erase(it);
}

void ConvertedClip::clearAllFrameScripts(const ClipFrameArg& frame) {
    if (std::vector<Callback>* list = scriptsOf(resolveFrame(frame, std::nullopt))) list->clear();
}

void ConvertedClip::runFrameScripts(int frame) {
    std::vector<Callback>* list = scriptsOf(frame);
    if (!list || list->empty()) return;
    // A copy: the scripts may add and clear scripts, or dispose the clip.
    const std::vector<Callback> scripts = *list;
    for (const Callback& script : scripts) {
        // Looked up again for each script, since the one before may have grown the table or
        // cleared it by disposing the clip. A script added to this frame during the run is not in
        // the copy and waits for the next visit.
        list = scriptsOf(frame);
        if (!list) return;
        const auto it = std::find_if(list->begin(), list->end(), [&](const Callback& held) {
            return held.sameFunction(script);
        });
        if (it == list->end()) continue;  // cleared by a script before it
        if (it->isDead()) {
            // Its object is gone (a controller destroyed while its clip lives on).
            list->erase(it);
            continue;
        }
        // Invokes the copy, so a script that clears itself does not destroy the function being
        // run.
        script.invoke();
        if (disposed()) return;
    }
}

// ---- advancing ----

void ConvertedClip::advanceTime(double seconds) {
    if (!isPlaying_ || disposed()) return;
    // A script may dispose the clip; whoever held it last must not free it under us.
    const auto keep = weak_from_this().lock();
    // A script's move is told by the count of moves, not by the frame shown: the frame
    // reached is not shown yet, so a seek back to the frame the advance started on
    // (a looping animation's restart) changes no frame and must still end the advance.
    const std::uint64_t movesBefore = moves_;
    int f = globalFrame_;
    frameTime_ += seconds;
    // At 4 frames per second a step is 0.25 s: an advance of 0.6 s from zero takes two steps and
    // keeps about 0.1 s. Meanwhile f runs ahead, and scripts asking for the current frame still
    // get the one shown.
    while (frameTime_ >= invFrameRate_) {
        frameTime_ -= invFrameRate_;
        ++f;
        if (f > lastSceneFrame_) {
            if (loop_) {
                f = firstSceneFrame_;
            } else {
                // Happens when play() is called on the last frame of a clip that does not loop: f
                // is held there, its scripts run once more and playing ends.
                f = lastSceneFrame_;
                isPlaying_ = false;
                frameTime_ = 0;
            }
        } else if (f == lastSceneFrame_ && !loop_) {
            isPlaying_ = false;
            frameTime_ = 0;
        }
        runFrameScripts(f);
        if (disposed()) return;
        if (moves_ != movesBefore) return;  // a script moved the clip and showed its frame
        // Tested after the scripts, so those of a stop frame still run. It cannot be left to
        // changeFrame, which is skipped when a loop comes back to the frame shown.
        if (isStopFrame(f)) {
            isPlaying_ = false;
            frameTime_ = 0;
            break;
        }
        // Catches both a script that called stop() and the end of a scene that does not loop.
        if (!isPlaying_) {
            frameTime_ = 0;
            break;
        }
    }
    // Frames passed on the way are not shown. Four steps through a looping 4-frame scene end on
    // the starting frame, and the children stay as they are.
    if (f != globalFrame_) changeFrame(f);
}

void ConvertedClip::flattenChildren() {
    // Only direct children that are clips are followed; a clip inside a plain group is not
    // reached.
    for (const auto& c : children())
        if (auto* clip = dynamic_cast<ConvertedClip*>(c.get())) clip->flattenChildren();
}

// ---- copies and disposal ----

std::shared_ptr<ConvertedClip> ConvertedClip::makeEmpty() const {
    return std::make_shared<ConvertedClip>();
}

std::shared_ptr<ConvertedClip> ConvertedClip::clone() const {
    auto copy = makeEmpty();
    copy->setName(name());
    copy->setTransformationMatrix(transformationMatrix());
    copy->setAlpha(alpha());
    copy->setBlend(blend());
    copy->frameRate_ = frameRate_;
    copy->invFrameRate_ = invFrameRate_;
    copy->scenes_ = scenes_;
    copy->stopFrames_ = stopFrames_;
    if (frameData_) copy->frameData_ = frameData_->clone();
    // Comes last because it needs the frame data and scenes, and the copy must already be held by
    // a shared pointer to join the clock. With a display present, the copy therefore starts
    // advancing at once.
    copy->initFrame();
    return copy;
}

ConvertedClip::NodePtr ConvertedClip::child(std::string_view name) const {
    return names_.find(name);
}

void ConvertedClip::dispose() {
    if (disposed()) return;
    // The clock may hold the last reference to the clip, so leaving it could otherwise free the
    // clip halfway through this method.
    const auto keep = weak_from_this().lock();
    GpuGroup::dispose();
    leaveClock();
    // Moving the pointer out empties the member first, so anything called back during the disposal
    // finds no frame data.
    if (const auto data = std::move(frameData_)) data->dispose();
    scenes_.reset();
    currentScene_ = nullptr;
    currentFrameLabel_ = currentLabel_ = nullptr;
    frameScripts_.clear();
    names_.clear();
    isPlaying_ = false;
}

// ---- other code's changes of the child list ----

ConvertedClip::NodePtr ConvertedClip::addChild(NodePtr child) {
    // The mark lasts until the next initFrame or changeFrame. A seek to the frame already shown
    // returns before that, so it neither rebuilds the frame nor drops the added child.
    frameDirty_ = true;
    return GpuGroup::addChild(std::move(child));
}

ConvertedClip::NodePtr ConvertedClip::addChildAt(NodePtr child, int index) {
    frameDirty_ = true;
    return GpuGroup::addChildAt(std::move(child), index);
}

ConvertedClip::NodePtr ConvertedClip::removeChild(const GpuNode* child, bool dispose) {
    // Set before the base class looks for the child, so even a call that removes nothing leads to
    // a full rebuild at the next frame change.
    frameDirty_ = true;
    return GpuGroup::removeChild(child, dispose);
}

ConvertedClip::NodePtr ConvertedClip::removeChildAt(int index, bool dispose) {
    frameDirty_ = true;
    return GpuGroup::removeChildAt(index, dispose);
}

void ConvertedClip::removeChildren(int begin, int end, bool dispose) {
    frameDirty_ = true;
    GpuGroup::removeChildren(begin, end, dispose);
}

void ConvertedClip::setChildIndex(const GpuNode* child, int index) {
    // A new order counts as a change too, although the children are the same; swaps and sorting
    // below are treated alike.
    frameDirty_ = true;
    GpuGroup::setChildIndex(child, index);
}

void ConvertedClip::swapChildren(const GpuNode* a, const GpuNode* b) {
    frameDirty_ = true;
    GpuGroup::swapChildren(a, b);
}

void ConvertedClip::swapChildrenAt(int i, int j) {
    frameDirty_ = true;
    GpuGroup::swapChildrenAt(i, j);
}

void ConvertedClip::sortChildren(const std::function<bool(const GpuNode&, const GpuNode&)>& less) {
    frameDirty_ = true;
    GpuGroup::sortChildren(less);
}

}  // namespace tulvane::orvex
