#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/graphics/renderer/touch/ITouchListener.h"
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "ui/screen/GameMenuScreen.h"
#include "ui/screen/map/MapScreenElement.h"

namespace tulvane {

class ui_GameMap;

// The story map of the game tab: a tall content dragged up and down with the twelve
// story steps, the paths between them and the four locations with their locks; from
// story position 3 the walk-in button. After a visit it plays what the visit achieved,
// from the one-shot values of the hand-over record, which its show uses up.
class MapScreen : public GameMenuScreen, public ITouchListener {
public:
    static constexpr int NUM_LOCATIONS = 4;
    static constexpr double SCROLL_EASE = 0.9997;
    static inline const std::string STORY_DONE_TITLE = "Congratulations!";
    static inline const std::string STORY_DONE_TEXT =
        "You've completed the story! Don't worry, more is coming soon. Meanwhile, play "
        "Walk-Ins to keep earning Rewards and Fame.";

    MapScreen();
    explicit MapScreen(std::shared_ptr<ui_GameMap> layout);
    ~MapScreen() override;

    static MapScreen& Show();
    static MapScreen* Hide();
    static MapScreen& Get();
    // Shown: hidden and shown again, so that everything is set up anew.
    static void Reset();

    void onShow() override;
    void onHide() override;
    void update(double dt, bool slam = false);

    void onMouseOver(const platform::gpu::GpuTouch& touch) override;
    void onMouseOff() override;
    void onDown(const platform::gpu::GpuTouch& touch) override;
    void onMove(const platform::gpu::GpuTouch& touch) override;
    void onClick(const platform::gpu::GpuTouch& touch) override;
    void startDrag(const platform::gpu::GpuTouch& touch) override;
    void stopDrag(const platform::gpu::GpuTouch& touch) override;

    const std::shared_ptr<ui_GameMap>& layout() const { return mAsset; }
    MapScreenElement* element(std::int32_t position) const;
    double desiredY() const { return mDesiredY; }
    // The range the content's y may take: from the lowest (content bottom at the stage
    // bottom) to 0; a content shorter than the stage stays at 0.
    double minScrollY() const;

protected:
    std::optional<ScreenClass> screenClass() const override { return ScreenClass::Of<MapScreen>(); }

private:
    void onFrame(double dt);
    void onStepTransition();
    void setupLocation(std::int32_t order);
    void setupWalkInButton();
    void onWalkInsUnlocked();
    void refreshWalkIns();
    void onWalkInClick();
    // The walk-ins tip, unless seen before: whether it showed.
    static bool ShowWalkInsTip(const Callback& onClosed);
    static void ShowWalkInScreen();
    static void ShowStoryCompleted();

    std::shared_ptr<ui_GameMap> mAsset;
    std::map<std::int32_t, std::unique_ptr<MapScreenElement>> mElements;
    std::unique_ptr<AnimatedClipController> mWalkinAnimator;
    double mDesiredY = 0;
    Callback mFrameHook;
    Callback mSecondHook;
};

}  // namespace tulvane
