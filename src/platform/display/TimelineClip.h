#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/DisplaySprite.h"
#include "platform/display/TimelineScene.h"

namespace tulvane::platform::display {

// A sprite with authored frames, numbered from 1 within each scene, that plays at its
// frame rate on the frames of the runtime's display list and loops at its end.
//
// Each frame lists the children it shows, bottom first, each with its transform and
// alpha there; an object listed on several frames stays the same object throughout,
// so what was done to it survives the frame change (except its placement). Children
// added by code stay above the frame's own. A clip given no frames has one frame
// showing whatever it holds. Without scenes, all frames form one scene, "Scene 1".
// Going to a frame or label that does not exist throws std::invalid_argument.
class TimelineClip : public DisplaySprite {
public:
    struct Placement {
        std::shared_ptr<DisplayNode> node;
        DisplayMatrix matrix;
        double alpha = 1;
    };
    using Frame = std::vector<Placement>;

    TimelineClip();
    ~TimelineClip() override;

    // Replaces the frames and goes to frame 1 (stopped when it was stopped).
    void setFrames(std::vector<Frame> frames);
    // Scenes over the frames in order; their frame counts should add up to the
    // frames'. Labels of one scene without scenes given: `setLabels`.
    void setScenes(std::vector<TimelineScene> scenes);
    void setLabels(std::vector<TimelineLabel> labels);
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps > 0 ? fps : frameRate_; }

    // Within the current scene.
    int currentFrame() const;
    int totalFrames() const;
    int framesLoaded() const { return framesLoaded_ < 0 ? totalFrames() : framesLoaded_; }
    // How many frames count as loaded (all, unless set for a clip still arriving).
    void setFramesLoaded(int frames) { framesLoaded_ = frames; }
    const TimelineScene& currentScene() const;
    const std::vector<TimelineScene>& scenes() const { return scenes_; }
    const std::vector<TimelineLabel>& currentLabels() const { return currentScene().labels; }
    // The last label at or before the current frame of the scene, or empty.
    std::string currentLabel() const;
    bool isPlaying() const { return playing_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    void play();
    void stop();
    void gotoAndStop(int frame, const std::string& scene = {});
    void gotoAndStop(const std::string& label, const std::string& scene = {});
    void gotoAndPlay(int frame, const std::string& scene = {});
    void gotoAndPlay(const std::string& label, const std::string& scene = {});
    void nextFrame();
    void prevFrame();

    // A new clip of this one's own kind, made as that kind makes itself (its frames are
    // its builder's to give).
    virtual std::shared_ptr<TimelineClip> makeAnother() const {
        return std::make_shared<TimelineClip>();
    }

    // Playback by time: the stage's frames call it while the clip plays.
    void advance(double seconds);

private:
    int sceneStart(const TimelineScene& scene) const;
    int globalFrame(int frame, const std::string& scene) const;
    int globalFrame(const std::string& label, const std::string& scene) const;
    void show(int globalFrame);
    void listen();

    std::vector<Frame> frames_;
    std::vector<TimelineScene> scenes_;
    std::vector<std::shared_ptr<DisplayNode>> placed_;  // the current frame's own children
    int frame_ = 1;                                     // across all scenes
    int framesLoaded_ = -1;
    double frameRate_ = 24;
    double intoFrame_ = 0;
    bool playing_ = true;
    bool enabled_ = true;
    ListenerId frameListener_ = 0;
};

}  // namespace tulvane::platform::display
