#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Point.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "platform/display/DisplayPointerEvent.h"
#include "platform/runtime/Signal.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

namespace platform::display {
class DisplayStage;
}

// Follows the pointer on the runtime's own stage once per frame: a short ring of
// positions, velocity, acceleration and a smoothed velocity, the quarter of the stage
// the pointer is in (cut by the two diagonals) and whether it is at an edge. Passes the
// stage's pointer events on to lists of callbacks; "mouseMove" comes from the frame
// update (at most once a frame), not from the stage's own move events.
class MouseInfo : public Singleton {
    TULVANE_SINGLETON(MouseInfo, Singleton)

public:
    static constexpr int EDGE_TOLERANCE = 5;
    static inline const std::string EVENT_AT_EDGE = "mouseOnEdge";
    static constexpr unsigned ZONE_TOP = 0;
    static constexpr unsigned ZONE_BOTTOM = 1;
    static constexpr unsigned ZONE_RIGHT = 2;
    static constexpr unsigned ZONE_LEFT = 3;

    static inline const std::string EVENT_MOVE = "mouseMove";
    static inline const std::string EVENT_DOWN = "mouseDown";
    static inline const std::string EVENT_UP = "mouseUp";
    static inline const std::string EVENT_LEAVE = "mouseLeave";

    // (average velocity, current velocity, dt): updates the average in place.
    using AverageFunction = std::function<void(Point& average, const Point& velocity, double dt)>;

    explicit MouseInfo(Token token);
    ~MouseInfo() override;
    static MouseInfo& Get() { return Singleton::Get<MouseInfo>(); }

    // The ring in slot order; slots appear as the index first reaches them.
    const std::vector<Point>& history() const { return mPoints; }
    // The live point of the current slot: read it, do not change it.
    const Point& position();
    bool buttonDown() const { return mButtonDown; }
    const Point& averageVelocity() const { return mAverageVel; }
    const Point& velocity() const { return mVel; }
    const Point& acceleration() const { return mAcc; }
    double speed() const { return mVel.length(); }
    double speedSq() const { return mVel.x * mVel.x + mVel.y * mVel.y; }
    bool moved() const { return mVel.x != 0 || mVel.y != 0; }
    unsigned zone() const { return mZone; }
    // Current minus previous position, in a shared point the next call overwrites.
    const Point& diff();

    void setEdgeTolerance(int pixels) { mEdgeTolerance = pixels; }
    int historyLength() const { return mMousePoints; }
    void setHistoryLength(int n);
    // Null restores the default smoothing.
    void setCalculateAverageVelocityFunction(AverageFunction fn);

    // Duplicates are allowed; a type without a list gets one.
    void registerEvent(const std::string& eventType, Callback handler, Value context = Value());
    void unregisterEvent(const std::string& eventType, const Callback& handler,
                         const Value& context = Value());
    // Every registration gone, the tracking back to its start; the ring keeps its
    // slot count and the stage stays hooked.
    void unRegisterAllEvents() { init(); }

    // The per-frame update (a tick of the frame loop), dt in seconds.
    void update(double dt);

    static void DefaultAverageVelocity(Point& average, const Point& velocity, double dt);

private:
    void init();
    Point& slot(unsigned index);
    unsigned previousIndex() const;
    CallbackList& listFor(const std::string& eventType);
    void callList(const std::string& eventType);
    void hookStage(const std::string& eventType);
    void onStageEvent(const std::string& eventType,
                      const platform::display::DisplayPointerEvent& event);
    void onLeave();
    double stageWidth() const;
    double stageHeight() const;

    int mMousePoints = 2;
    std::vector<Point> mPoints;
    Point mDebug;
    unsigned mIndex = 0;
    bool mBufferFilled = false;
    bool mButtonDown = false;
    Point mVel;
    Point mAverageVel;
    Point mAcc;
    Point mScratchPoint;
    unsigned mZone = ZONE_TOP;
    int mEdgeTolerance = EDGE_TOLERANCE;
    AverageFunction mCalculateAverageVelocityFunction;
    std::vector<std::shared_ptr<CallbackList>> mCallbackLists;
    std::map<std::string, std::size_t> mCallbackMap;
    platform::Stage* mStage = nullptr;

    // The display stage's events this tracker listens to, by type.
    std::weak_ptr<platform::display::DisplayStage> mDisplayStage;
    std::map<std::string, platform::Signal<const platform::display::DisplayPointerEvent&>::Id>
        mStageHooks;
    Callback mTick;
};

}  // namespace tulvane
