/*
 * Follows the pointer by sampling its position on each game loop update into a ring of points,
 * from which it derives velocity, acceleration and the stage zone. Handlers are kept in one
 * callback list per event type, found by name through an index map. Move and edge events come out
 * of the update, while button and leave events arrive through signals of the display stage. The
 * constructor sets up the lists before connecting anything, and the destructor takes the
 * connections and the update down again.
 */
#include "framework/core/utils/MouseInfo.h"

#include <cmath>

#include "framework/core/GameLoop.h"
#include "framework/core/StageManager.h"
#include "framework/core/debug/Debug.h"
#include "platform/display/DisplayStage.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

using platform::display::DisplayPointerEvent;
using platform::display::DisplayStage;

MouseInfo::MouseInfo(Token token) : Singleton(token) {
    platform::Stage* stage =
        Singleton::Exists<StageManager>() ? StageManager::Get().stage() : nullptr;
    mStage = stage ? stage : &platform::Runtime::stage();
    // The lists must exist before a signal or update can call them. Likewise mDisplayStage is set
    // before hookStage, which otherwise returns without connecting.
    init();
    DisplayStage& display = DisplayStage::Get();
    mDisplayStage = std::static_pointer_cast<DisplayStage>(display.shared_from_this());
    hookStage(EVENT_DOWN);
    hookStage(EVENT_UP);
    hookStage(EVENT_LEAVE);
    mTick = GameLoop::Get().registerUpdate(Callback::Member(this, &MouseInfo::update), Value(),
                                           false, 0, "Mouse Info");
}

MouseInfo::~MouseInfo() {
    // The handlers capture this, so they must not outlive it. If the stage has already gone, its
    // signals went with it and nothing is left to disconnect.
    if (const auto display = mDisplayStage.lock()) {
        for (const auto& [type, id] : mStageHooks) {
            if (type == EVENT_DOWN) display->pointerDown.disconnect(id);
            if (type == EVENT_UP) display->pointerUp.disconnect(id);
            if (type == EVENT_LEAVE) display->pointerLeave.disconnect(id);
        }
    }
    if (Singleton::Exists<GameLoop>()) GameLoop::Get().unregisterUpdate(mTick);
}

// Clears the samples and all registrations, but keeps the ring length and the stage connections.
// The empty ring and mDebug both start from a default Point, so the check at the top of the first
// update holds.
void MouseInfo::init() {
    mPoints.clear();
    mIndex = 0;
    mBufferFilled = false;
    mDebug = Point();
    mScratchPoint = Point();
    mEdgeTolerance = EDGE_TOLERANCE;
    mCallbackLists.clear();
    mCallbackMap.clear();
    for (const std::string* type :
         {&EVENT_MOVE, &EVENT_DOWN, &EVENT_UP, &EVENT_LEAVE, &EVENT_AT_EDGE}) {
        // The size before the push is the index the new list gets.
        mCallbackMap[*type] = mCallbackLists.size();
        mCallbackLists.push_back(std::make_shared<CallbackList>());
    }
    mButtonDown = false;
    mVel = mAcc = mAverageVel = Point();
    mCalculateAverageVelocityFunction = DefaultAverageVelocity;
}

// Grows the ring on demand. Growth moves the points, so a reference from an earlier call may
// dangle after a later one.
Point& MouseInfo::slot(unsigned index) {
    if (index >= mPoints.size()) mPoints.resize(index + 1);
    return mPoints[index];
}

// Steps back around the ring: with 5 points, index 0 gives 4. With a length of 1 the previous slot
// is the current one.
unsigned MouseInfo::previousIndex() const {
    return mIndex == 0 ? static_cast<unsigned>(mMousePoints - 1) : mIndex - 1;
}

const Point& MouseInfo::position() {
    return slot(mIndex);
}

const Point& MouseInfo::diff() {
    // Copies, not references, because the second slot call may grow the vector.
    const Point current = slot(mIndex);
    const Point previous = slot(previousIndex());
    // The result lives in a shared scratch point, so a caller that needs it past the next call
    // must copy it.
    mScratchPoint = current.subtract(previous);
    return mScratchPoint;
}

void MouseInfo::setHistoryLength(int n) {
    // Zero or less would leave previousIndex no valid slot, so the old length stays.
    if (n < 1) return;
    mBufferFilled = n <= mMousePoints;
    mMousePoints = n;
}

void MouseInfo::setCalculateAverageVelocityFunction(AverageFunction fn) {
    // An empty function falls back to the default, which lets update call it unchecked.
    mCalculateAverageVelocityFunction = fn ? std::move(fn) : DefaultAverageVelocity;
}

void MouseInfo::DefaultAverageVelocity(Point& average, const Point& velocity, double dt) {
    // The share of the old average that remains is 0.0001 to the power dt, so smoothing does not
    // depend on frame rate. A dt of 0.5 keeps 0.01, and two such steps keep 0.0001, the same as
    // one step of 1. A dt of 0 changes nothing.
    const double f = 1 - std::pow(1 - 0.9999, dt);
    average.x += (velocity.x - average.x) * f;
    average.y += (velocity.y - average.y) * f;
    // A NaN would otherwise stay in the running average for good.
    if (std::isnan(average.x)) average.x = 0;
    if (std::isnan(average.y)) average.y = 0;
}

void MouseInfo::update(double dt) {
    // mDebug is a copy of the last sample; a difference means the slot was changed between
    // updates.
    Debug::Assert(slot(mIndex) == mDebug, "someone fucked up the point");
    ++mIndex;
    // A ring shortened below the index wraps at once rather than running past it.
    if (mIndex >= static_cast<unsigned>(mMousePoints)) {
        mBufferFilled = true;
        mIndex = 0;
    }
    const auto display = mDisplayStage.lock();
    Point& current = slot(mIndex);
    current = display ? Point(display->pointer().x, display->pointer().y) : Point();
    mDebug = current;

    // Two updates within one clock step have no elapsed time to measure a change by:
    // the pointer counts as still rather than infinitely fast.
    const Point previousVel = mVel;
    // Cannot move current: the index only wraps from the ring's last position or beyond, so the
    // previous slot already exists.
    const Point step = current.subtract(slot(previousIndex()));
    mVel = dt > 0 ? Point(step.x / dt, step.y / dt) : Point();
    mCalculateAverageVelocityFunction(mAverageVel, mVel, dt);
    mAcc = dt > 0 ? Point((mVel.x - previousVel.x) / dt, (mVel.y - previousVel.y) / dt) : Point();

    const double w = stageWidth(), h = stageHeight();
    // The two diagonals cut the stage into four triangles. On an 800 by 600 stage, (700, 300)
    // gives u 0.875 and v 0.5: u is larger and the sum is above 1, so the zone is right. The exact
    // centre falls to left.
    const double u = current.x / w, v = current.y / h;
    if (u > v)
        mZone = u + v > 1 ? ZONE_RIGHT : ZONE_TOP;
    else
        mZone = u + v > 1 ? ZONE_BOTTOM : ZONE_LEFT;

    const double tol = mEdgeTolerance;
    // Holds at the tolerance itself and beyond the stage too, and it fires on each update spent
    // there, not just on arrival.
    if (current.x >= w - tol || current.x <= tol || current.y >= h - tol || current.y <= tol)
        callList(EVENT_AT_EDGE);
    if (moved()) callList(EVENT_MOVE);
}

// Creates the list for a type not seen before. The reference survives later additions, since the
// vector moves only shared pointers, but not init, which drops the lists.
CallbackList& MouseInfo::listFor(const std::string& eventType) {
    auto it = mCallbackMap.find(eventType);
    if (it != mCallbackMap.end()) return *mCallbackLists[it->second];
    mCallbackMap[eventType] = mCallbackLists.size();
    mCallbackLists.push_back(std::make_shared<CallbackList>());
    hookStage(eventType);
    return *mCallbackLists.back();
}

void MouseInfo::registerEvent(const std::string& eventType, Callback handler, Value context) {
    listFor(eventType).add(std::move(handler), std::move(context));
}

void MouseInfo::unregisterEvent(const std::string& eventType, const Callback& handler,
                                const Value& context) {
    // An unknown type gets an empty list here as well, so removing from it is harmless.
    listFor(eventType).remove(handler, context);
}

void MouseInfo::callList(const std::string& eventType) {
    auto it = mCallbackMap.find(eventType);
    if (it == mCallbackMap.end()) return;
    // Held while it runs: a handler may clear every registration.
    const std::shared_ptr<CallbackList> list = mCallbackLists[it->second];
    list->call();
}

// The display stage raises down, up, move and leave; "mouseMove" is the update's own,
// so a further type has no stage event to listen to.
void MouseInfo::hookStage(const std::string& eventType) {
    const auto display = mDisplayStage.lock();
    // One connection per type, or each press would run the handlers twice.
    if (!display || mStageHooks.count(eventType)) return;
    if (eventType == EVENT_DOWN || eventType == EVENT_UP) {
        auto& signal = eventType == EVENT_DOWN ? display->pointerDown : display->pointerUp;
        mStageHooks[eventType] = signal.connect(
            [this, eventType](const DisplayPointerEvent& e) { onStageEvent(eventType, e); });
    } else if (eventType == EVENT_LEAVE) {
        mStageHooks[eventType] =
            display->pointerLeave.connect([this](const DisplayPointerEvent&) { onLeave(); });
    }
}

void MouseInfo::onStageEvent(const std::string& eventType, const DisplayPointerEvent& event) {
    // Stored before the handlers run, so they already see the new button state.
    mButtonDown = event.buttonDown;
    callList(eventType);
}

void MouseInfo::onLeave() {
    callList(EVENT_LEAVE);
    // A fast pointer can leave between two updates without being sampled near the border, so
    // leaving counts as reaching the edge.
    callList(EVENT_AT_EDGE);
}

double MouseInfo::stageWidth() const {
    return mStage->width();
}

double MouseInfo::stageHeight() const {
    return mStage->height();
}

}  // namespace tulvane
