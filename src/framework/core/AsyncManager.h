#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Functions called after a delay counted in frame time, in named groups that can be
// paused or dropped as a whole; and a queue of functions spread over frames.
class AsyncManager : public Singleton {
    TULVANE_SINGLETON(AsyncManager, Singleton)

public:
    static constexpr double kDesiredFrameTime = 1.0 / 24.0;

    explicit AsyncManager(Token token);
    static AsyncManager& Get() { return Singleton::Get<AsyncManager>(); }

    // Returns the function as listed: a copy of it unregisters it. An entry whose
    // object is gone is never called and is dropped when its group next runs.
    Callback registerDelayedFunction(Callback func, Value funcContext, double delay,
                                     const std::string& type = "");
    // Removes every entry of the group with that function and an equal context;
    // whether there was one.
    bool unregisterDelayedFunction(const Callback& func, const Value& funcContext,
                                   const std::string& type = "");
    void unregisterDelayedOfType(const std::string& type);
    void setPauseFunctionType(const std::string& type, bool paused);
    bool getPauseFunctionType(const std::string& type) const;
    void setPause(bool paused) { paused_ = paused; }
    void setDesiredFrametime(double seconds) { desiredFrameTime_ = seconds; }
    void registerFunction(Callback func, Value funcContext, int priority = 1000);
    // Drops every group, queued function and group pause.
    void reset();
    void addToGameLoop();
    // One pass; dt -1 measures the time since the last pass.
    void update(double dt = -1, const Value& context = Value());

    std::size_t pendingCount(const std::string& type = "") const;

private:
    struct Entry {
        Callback fn;
        Value context;
        double timeLeft;
        bool done = false;  // called, unregistered or dropped: never called (again)
    };
    using Group = std::vector<std::shared_ptr<Entry>>;

    void runGroup(const std::string& name, const std::shared_ptr<Group>& group, double dt);
    void runQueued();
    double secondsSinceLastUpdate() const;

    std::map<std::string, std::shared_ptr<Group>> groups_;
    std::map<int, std::deque<std::shared_ptr<Entry>>> queued_;
    std::map<std::string, bool> pausedGroups_;
    bool paused_ = false;
    double desiredFrameTime_ = kDesiredFrameTime;
    std::int32_t lastUpdateTime_ = 0;
};

}  // namespace tulvane
