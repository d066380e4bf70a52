#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/GameLoopObserver.h"
#include "framework/core/Singleton.h"
#include "framework/core/list/LiveList.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// The game's clock: on every frame the tick callbacks get the elapsed time in
// seconds, clamped to [tick minimum, tick maximum]; whenever the session clock has
// reached a new second, the per-second callbacks run first (at most once a frame).
class GameLoop : public Singleton {
    TULVANE_SINGLETON(GameLoop, Singleton)

public:
    static constexpr double kAverageFrameTimeSeed = 1000.0 / 30.0;

    explicit GameLoop(Token token);
    ~GameLoop() override;
    static GameLoop& Get() { return Singleton::Get<GameLoop>(); }

    // Hooks the frame event on the first call only; every call resets the bounds, the
    // frame timing and the second stamp.
    void setupAutoUpdate(platform::Signal<>& frameEvent, double tickMin = 0.01,
                         double tickMax = 0.1, bool earlyExit = false);
    // Adds the callback unless the same function with an equal context is listed.
    // Returns the function as listed: a copy of it unregisters it. An entry whose
    // object is gone is not called and is dropped before the next pass of its list.
    Callback registerUpdate(Callback update, Value context = Value(), bool onSecond = false,
                            int order = 0, std::string name = "<empty>");
    // Whether an entry was removed.
    bool unregisterUpdate(const Callback& update, const Value& context = Value(),
                          bool onSecond = false);
    void unregisterAllUpdates();
    // One observer at a time (null: none); it outlives its place here.
    void setObserver(GameLoopObserver* observer) { observer_ = observer; }

    void update(double dt);
    void updateSecond();
    // The frame handler.
    void onFrame();

    double averageFps() const { return 1000.0 / averageFrameTime_; }
    std::size_t tickCount() const { return ticks_.size(); }
    std::size_t secondCount() const { return seconds_.size(); }

private:
    struct Entry {
        Callback update;
        int order;
        Value context;
        std::string name;
        // The pass count when it was registered: an entry registered during a pass
        // first runs in the next one, so no callback runs twice in one pass.
        std::uint64_t registeredAt;
    };
    void runPass(LiveList<Entry>& list, const std::function<void(const Entry&)>& call);
    LiveList<Entry>& listFor(bool onSecond) { return onSecond ? seconds_ : ticks_; }
    void dropDead(bool onSecond);
    static std::int64_t SessionSecond();

    LiveList<Entry> ticks_;
    LiveList<Entry> seconds_;
    double tickMin_ = 0.01;
    double tickMax_ = 0.1;
    bool earlyExit_ = false;
    std::int32_t lastFrameTime_ = 0;
    std::int64_t lastSecondStamp_ = 0;
    double averageFrameTime_ = kAverageFrameTimeSeed;
    std::uint64_t passes_ = 0;
    GameLoopObserver* observer_ = nullptr;
    platform::Signal<>* frameEvent_ = nullptr;
    platform::Signal<>::Id frameHook_ = 0;
};

}  // namespace tulvane
