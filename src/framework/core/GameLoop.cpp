/*
 * Turns a frame signal into timed calls of two ordered callback lists, ticks and seconds.
 * setupAutoUpdate takes the timing baselines and connects onFrame, which measures the elapsed
 * time, runs updateSecond when the session clock has moved on and then update. Both drop entries
 * whose object is gone before they go through runPass, whose pass counter is shared by the two
 * lists.
 */
#include "framework/core/GameLoop.h"

#include <algorithm>

#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

GameLoop::GameLoop(Token token) : Singleton(token) {}

GameLoop::~GameLoop() {
    // The hook captures this, so it must not outlive the loop; the signal must still exist here,
    // as only its address is held.
    if (frameEvent_) frameEvent_->disconnect(frameHook_);
}

std::int64_t GameLoop::SessionSecond() {
    return SessionData::Get().currentTimeStamp();
}

void GameLoop::setupAutoUpdate(platform::Signal<>& frameEvent, double tickMin, double tickMax,
                               bool earlyExit) {
    tickMin_ = tickMin;
    tickMax_ = tickMax;
    earlyExit_ = earlyExit;
    lastFrameTime_ = platform::Runtime::clock().runTimerMs();
    lastSecondStamp_ = SessionSecond();
    averageFrameTime_ = kAverageFrameTimeSeed;
    // A later call, even with another signal, keeps the first connection.
    if (!frameEvent_) {
        frameEvent_ = &frameEvent;
        frameHook_ = frameEvent.connect([this] { onFrame(); });
    }
}

Callback GameLoop::registerUpdate(Callback update, Value context, bool onSecond, int order,
                                  std::string name) {
    auto& list = listFor(onSecond);
    const Entry* listed = list.findFirst([&](const Entry& e) {
        return e.update.sameFunction(update) && CallbackList::SameContext(e.context, context);
    });
    if (listed) return listed->update;
    // After the last entry of the same or a lower order: equal orders keep the order
    // of registration.
    const std::size_t at = list.positionAfterLast([&](const Entry& e) { return e.order <= order; });
    // With listed orders 0, 0, 5 a new order 0 goes in at index 2. The pass count is stored for
    // runPass to compare.
    list.insert(at, Entry{update, order, std::move(context), std::move(name), passes_});
    return update;
}

bool GameLoop::unregisterUpdate(const Callback& update, const Value& context, bool onSecond) {
    std::string name;
    const bool removed = listFor(onSecond).removeFirst([&](const Entry& e) {
        if (!e.update.sameFunction(update) || !CallbackList::SameContext(e.context, context)) {
            return false;
        }
        // Copied out because the entry is gone by the time the observer is told.
        name = e.name;
        return true;
    });
    if (removed && observer_) observer_->callbackRemoved(name);
    return FunctionUtil::CheckRemoved(removed, update, "GameLoop.unregisterUpdate");
}

void GameLoop::dropDead(bool onSecond) {
    auto& list = listFor(onSecond);
    const auto dead = [](const Entry& e) { return e.update.isDead(); };
    if (!list.findFirst(dead)) return;
    // Unregistered, so that a dropped entry leaves everything as an unregistered one.
    for (const Entry& e : list.items()) {
        if (dead(e)) unregisterUpdate(e.update, e.context, onSecond);
    }
}

void GameLoop::unregisterAllUpdates() {
    for (bool onSecond : {true, false}) {
        auto& list = listFor(onSecond);
        if (observer_) {
            for (const Entry& e : list.items()) observer_->callbackRemoved(e.name);
        }
        list.clear();
    }
}

void GameLoop::runPass(LiveList<Entry>& list, const std::function<void(const Entry&)>& call) {
    const std::uint64_t pass = ++passes_;
    list.forEach([&](const Entry& e) {
        // During pass 7 a new entry gets registeredAt 7 and is skipped, as 7 >= 7; pass 8 takes
        // it. Seconds run before ticks, so a tick added by a per-second callback can still run in
        // the same frame.
        if (e.registeredAt >= pass) return;
        if (!observer_) return call(e);
        observer_->callbackStarting();
        try {
            call(e);
        } catch (...) {
            // Closed on the way out too, so the observer never sees two starts in a row.
            observer_->callbackFinished(e.name);
            throw;
        }
        observer_->callbackFinished(e.name);
    });
}

void GameLoop::update(double dt) {
    dropDead(false);
    const Value elapsed(dt);
    runPass(ticks_, [&](const Entry& e) {
        FunctionUtil::CallWithOptionalArgs(e.update, elapsed, e.context);
    });
}

void GameLoop::updateSecond() {
    dropDead(true);
    runPass(seconds_,
            [](const Entry& e) { FunctionUtil::CallWithOptionalArgs(e.update, e.context); });
}

void GameLoop::onFrame() {
    const std::int32_t now = platform::Runtime::clock().runTimerMs();
    // Unsigned difference: the run timer's 32-bit count may wrap.
    const double elapsed = static_cast<double>(static_cast<std::uint32_t>(now) -
                                               static_cast<std::uint32_t>(lastFrameTime_));
    // Moves 1% towards the raw frame time: from 33.33 ms, a 50 ms frame gives 33.5 ms.
    averageFrameTime_ = averageFrameTime_ * 0.99 + elapsed * 0.01;
    // A 250 ms stall counts as 0.1 s with the default maximum; the rest is dropped.
    double dt = std::min(elapsed / 1000.0, tickMax_);
    if (dt < tickMin_) {
        // lastFrameTime_ stays, so short frames add up: with a 0.01 s minimum, 4 ms frames return
        // at 4 and 8 ms and run at 12 ms with dt 0.012.
        if (earlyExit_) return;
        dt = tickMin_;
    }
    lastFrameTime_ = now;
    const std::int64_t stamp = SessionSecond();
    // A jump of several seconds still gives one pass, not one for each second.
    if (stamp > lastSecondStamp_) {
        // Not guarded: a throw leaves the frame here and the next frame tries again.
        updateSecond();
        lastSecondStamp_ = stamp;
    }
    ErrorManager::Get().tryFunction("", [this, dt] { update(dt); });
}

}  // namespace tulvane
