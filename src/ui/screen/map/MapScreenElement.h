#pragma once

#include <cstdint>
#include <memory>

#include "framework/comm/load/NewLoadController.h"
#include "framework/core/datatypes/Instance.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedSprite.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class AnimatedClipController;
class MapScreen;
class ui_Stage;

// One story step on the map: its place with the step's layout, and the path to the
// next step. It shows the step as open, passed (with its hearts), locked or hidden,
// runs the transitions after a visit, and on a tap starts the step's cut-scene load.
class MapScreenElement : public Instance {
public:
    MapScreenElement(MapScreen& map, std::int32_t position,
                     std::shared_ptr<orvex::ConvertedSprite> place,
                     std::shared_ptr<orvex::ConvertedClip> nextPath);
    ~MapScreenElement() override;

    void show();
    void hide();
    void doFinishTransition(Callback callback);
    void doUnlockTransition();

    std::int32_t position() const { return mPosition; }
    bool enabled() const;
    const std::shared_ptr<ui_Stage>& stageClip() const { return mStageClip; }
    const std::shared_ptr<orvex::ConvertedSprite>& place() const { return mStageContainer; }
    const std::shared_ptr<orvex::ConvertedClip>& nextPath() const { return mNextPath; }
    AnimatedClipController& animationController() { return *mAnimationController; }
    AnimatedClipController* pathAnimationController() { return mPathAnimationController.get(); }

    // The load shared by every step.
    static NewLoadController& LoadController();
    static void ResetLoadController();

private:
    void enable();
    void disable();
    void setPath(const char* animation);
    void onStageClick();
    void onHeartsDone();
    void onPathDone();
    void onUnlockDone();
    static void OnLoadComplete();
    // The step's cut-scene, whose Continue starts the visit.
    static void ShowCutscene();
    static void ShowLoadingScreen(NewLoadController& loader);
    static void HideLoadingScreen();

    MapScreen& mMap;
    std::shared_ptr<orvex::ConvertedSprite> mStageContainer;
    std::shared_ptr<orvex::ConvertedClip> mNextPath;
    std::int32_t mPosition;
    std::unique_ptr<AnimatedClipController> mPathAnimationController;
    std::unique_ptr<AnimatedClipController> mAnimationController;
    std::shared_ptr<ui_Stage> mStageClip;
    Callback mTransitionCallback;
    platform::Signal<>::Id mClickHook = 0;

    static inline std::unique_ptr<NewLoadController> sLoadController;
};

}  // namespace tulvane
