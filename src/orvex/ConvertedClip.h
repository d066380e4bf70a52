#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/utils/functionUtil/Callback.h"
#include "orvex/ClipCloneable.h"
#include "orvex/ClipFrameArg.h"
#include "orvex/ClipScene.h"
#include "orvex/FrameData.h"
#include "orvex/NamedChildren.h"
#include "platform/gpu/GpuAnimatable.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::orvex {

// A container that plays a timeline of frames (numbered from 1) divided into scenes,
// with labels, stop frames, frame scripts and an optional loop, advanced by the
// animation clock of the GPU display list (the clock of GpuDisplay::Current(); without
// a display a clip only moves when told to).
//
// Frames: every operation that takes a frame resolves it to a frame of the timeline
// before it changes anything. A number (or a number text; none is 0) is cut to a
// whole number and raised to 1; without a scene it counts within the current scene
// and a result past the scene's end is frame 1 of the timeline; with a scene it
// counts within that scene and must not pass its frame count ("Frame out of range.").
// Any other text is a label of the current scene, or of the named scene; a label that
// is not found is frame 1 of the timeline. A scene name the clip lacks fails with
// "Cannot find scene '<name>'". Errors are GameError.
//
// Stop frames and frame scripts are kept by timeline frame: a label or number names
// its frame in the current scene at the time of the call.
//
// Advancing: each step of 1 / frameRate seconds moves on one frame (looping within the
// current scene, or stopping on its last frame when not looping) and runs the scripts
// of the frame reached, before anything is shown; a stop frame stops there. Only the
// last frame reached is shown. A script that moves the clip (a seek or a step, also
// one onto the frame shown) ends the advance with the move's frame shown; one that
// stops it halts it on the script's frame; one that disposes it ends the advance at once, and the
// scripts of that frame that have not run yet do not run.
//
// Children: a frame change shows the frame's objects (see FrameData); a change of the
// child list that other code makes through the container's operations marks the clip
// dirty, and the next frame change then rebuilds the frame instead of changing by
// difference (dropping children that other code added). The current frame's children
// can be reached by name through `child`.
class ConvertedClip : public platform::gpu::GpuGroup,
                      public platform::gpu::GpuAnimatable,
                      public ClipCloneable {
public:
    static const std::string ERROR_FRAME_RANGE;
    using SceneList = std::vector<ClipScene>;
    using StopFrames = std::vector<int>;
    using Scene = std::optional<std::string_view>;

    // On frame 1, playing, looping, at 60 frames per second, dirty and off the clock.
    ConvertedClip();
    ~ConvertedClip() override;

    // ---- set-up, in this order, then initFrame ----
    int frameRate() const { return frameRate_; }
    // A fraction is cut; a rate of 0 or below never advances.
    void setFrameRate(double rate);
    const std::shared_ptr<FrameData>& frameData() const { return frameData_; }
    void setFrameData(std::shared_ptr<FrameData> frameData);
    const std::shared_ptr<const SceneList>& sceneData() const { return scenes_; }
    void setSceneData(std::shared_ptr<const SceneList> scenes);
    // Kept as given, not copied: copies of the clip share it.
    const std::shared_ptr<StopFrames>& stopFrames() const { return stopFrames_; }
    void setStopFrames(std::shared_ptr<StopFrames> stopFrames);
    // Joins the clock and shows the current frame by a rebuild, without a stop check
    // and without frame scripts.
    void initFrame();

    // ---- playback ----
    void play() { isPlaying_ = true; }
    // The accumulated time stays.
    void stop() { isPlaying_ = false; }
    // Playing on (off); the frame changes, with the accumulated time reset, only when
    // it is another frame. Arriving on a stop frame stops.
    void seekAndPlay(const ClipFrameArg& frame, Scene scene = std::nullopt);
    void seekAndStop(const ClipFrameArg& frame, Scene scene = std::nullopt);
    // Playing off. Past the scene's last frame: its first when looping, else its last.
    void nextFrame();
    // Playing off. Before the scene's first frame: its last.
    void prevFrame();
    // To the first frame of the next scene, or the last of the previous one, when there
    // is one; playing stays as it was.
    void nextScene();
    void prevScene();

    // ---- state ----
    bool isPlaying() const { return isPlaying_; }
    // Within the current scene, from 1.
    int currentFrame() const { return currentFrame_; }
    // On the whole timeline, from 1.
    int timelineFrame() const { return globalFrame_; }
    int totalFrames() const;
    // The label on the current frame (the first, when several are).
    std::optional<std::string> currentFrameLabel() const;
    // The last label at or before the current frame within its scene.
    std::optional<std::string> currentLabel() const;
    const std::vector<ClipLabel>& currentLabels() const;
    const ClipScene* currentScene() const { return currentScene_; }
    const SceneList& scenes() const;
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // Seconds gathered towards the next step.
    double accumulatedTime() const { return frameTime_; }
    // Whether the clip is a member of the clock of the current display.
    bool onClock() const;

    // ---- stop frames and frame scripts ----
    void addStopFrame(const ClipFrameArg& frame);
    void removeStopFrame(const ClipFrameArg& frame);
    // Once per frame: a function already there is not added again.
    void addFrameScript(const ClipFrameArg& frame, Callback fcn);
    void clearFrameScript(const ClipFrameArg& frame, const Callback& fcn);
    void clearAllFrameScripts(const ClipFrameArg& frame);

    // The child that a frame change entered under the name, or null.
    NodePtr child(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> childAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(child(name));
    }

    void advanceTime(double seconds) override;
    // The GPU renderer batches every frame anew, so there is nothing to cache; clips
    // inside are walked for the same call.
    void flattenChildren();
    // A new clip of the same kind with this one's name, transform, alpha, blend mode
    // and frame rate, sharing its scenes and stop frames, on a copy of its frame data
    // (see FrameData::clone), shown on frame 1, playing and looping, without frame
    // scripts.
    virtual std::shared_ptr<ConvertedClip> clone() const;
    NodePtr cloneNode() const override { return clone(); }
    // Disposes the children shown, leaves the clock, disposes the frame data (every
    // object of every frame) and drops the scenes and scripts.
    void dispose() override;

    // Other code's changes of the child list: each marks the clip dirty.
    NodePtr addChild(NodePtr child) override;
    NodePtr addChildAt(NodePtr child, int index) override;
    NodePtr removeChild(const platform::gpu::GpuNode* child, bool dispose = false) override;
    NodePtr removeChildAt(int index, bool dispose = false) override;
    void removeChildren(int begin = 0, int end = -1, bool dispose = false) override;
    void setChildIndex(const platform::gpu::GpuNode* child, int index) override;
    void swapChildren(const platform::gpu::GpuNode* a, const platform::gpu::GpuNode* b) override;
    void swapChildrenAt(int i, int j) override;
    void sortChildren(const std::function<bool(const platform::gpu::GpuNode&,
                                               const platform::gpu::GpuNode&)>& less) override;

protected:
    // An empty clip of this kind, for `clone`.
    virtual std::shared_ptr<ConvertedClip> makeEmpty() const;

private:
    friend class FrameData;

    int resolveFrame(const ClipFrameArg& frame, Scene scene) const;
    // The index of the named scene and its first timeline frame.
    std::pair<int, int> findScene(std::string_view name) const;
    void seek(const ClipFrameArg& frame, Scene scene, bool play);
    void changeFrame(int frame);
    void updateSceneInfo();
    bool stopCheck(int frame);
    bool isStopFrame(int frame) const;
    void runFrameScripts(int frame);
    std::vector<Callback>* scriptsOf(int frame);
    void joinClock();
    void leaveClock();

    int frameRate_ = 60;
    double invFrameRate_ = 1.0 / 60;
    std::shared_ptr<FrameData> frameData_;
    std::shared_ptr<StopFrames> stopFrames_;
    bool frameDirty_ = true;
    double frameTime_ = 0;
    int globalFrame_ = 1;
    bool isPlaying_ = true;
    std::shared_ptr<const SceneList> scenes_;
    const ClipScene* currentScene_ = nullptr;
    int firstSceneFrame_ = 1, lastSceneFrame_ = 0;
    int currentFrame_ = 1;
    const ClipLabel* currentFrameLabel_ = nullptr;
    const ClipLabel* currentLabel_ = nullptr;
    bool loop_ = true;
    std::uint64_t moves_ = 0;                          // seeks and steps so far
    std::vector<std::vector<Callback>> frameScripts_;  // by timeline frame
    NamedChildren names_;
};

}  // namespace tulvane::orvex
