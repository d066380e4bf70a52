/*
 * Keeps two kinds of waiting functions: named groups of delayed ones, whose remaining time each
 * pass reduces, and a queue by priority that is worked off while frame time remains. update() runs
 * the groups first and then the queue, and stamps the time at its end. Entries are shared pointers
 * because a pass walks copies of the lists while the called functions may change the originals.
 * The done flag is what both sides see, so whoever removes an entry must set it.
 */
#include "framework/core/AsyncManager.h"

#include <algorithm>

#include "framework/core/GameLoop.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

AsyncManager::AsyncManager(Token token) : Singleton(token) {
    // Gives the first self-timed pass a starting point.
    lastUpdateTime_ = platform::Runtime::clock().runTimerMs();
}

Callback AsyncManager::registerDelayedFunction(Callback func, Value funcContext, double delay,
                                               const std::string& type) {
    auto& group = groups_[type];
    if (!group) group = std::make_shared<Group>();
    group->push_back(std::make_shared<Entry>(Entry{func, std::move(funcContext), delay}));
    return func;
}

bool AsyncManager::unregisterDelayedFunction(const Callback& func, const Value& funcContext,
                                             const std::string& type) {
    bool removed = false;
    auto it = groups_.find(type);
    if (it != groups_.end()) {
        auto& group = *it->second;
        for (auto& e : group) {
            if (!e->done && e->fn.sameFunction(func) &&
                CallbackList::SameContext(e->context, funcContext)) {
                // Erasing alone would not reach a pass that is running, which holds its own copy
                // of the list and checks this flag before each call.
                e->done = true;
                removed = true;
            }
        }
        std::erase_if(group, [](const std::shared_ptr<Entry>& e) { return e->done; });
    }
    return FunctionUtil::CheckRemoved(removed, func, "AsyncManager.unregisterDelayedFunction");
}

void AsyncManager::unregisterDelayedOfType(const std::string& type) {
    auto it = groups_.find(type);
    if (it == groups_.end()) return;
    for (auto& e : *it->second) e->done = true;
    // The group's pause flag is kept: a group registered later under this name starts out paused
    // if this one was.
    groups_.erase(it);
}

void AsyncManager::setPauseFunctionType(const std::string& type, bool paused) {
    pausedGroups_[type] = paused;
}

bool AsyncManager::getPauseFunctionType(const std::string& type) const {
    auto it = pausedGroups_.find(type);
    return it != pausedGroups_.end() && it->second;
}

void AsyncManager::registerFunction(Callback func, Value funcContext, int priority) {
    queued_[priority].push_back(
        std::make_shared<Entry>(Entry{std::move(func), std::move(funcContext), 0}));
}

void AsyncManager::reset() {
    // The flags stop a pass in progress from calling what is dropped here.
    for (auto& [name, group] : groups_) {
        for (auto& e : *group) e->done = true;
    }
    for (auto& [priority, list] : queued_) {
        for (auto& e : list) e->done = true;
    }
    groups_.clear();
    queued_.clear();
    pausedGroups_.clear();
}

void AsyncManager::addToGameLoop() {
    GameLoop::Get().registerUpdate(Callback::Member(this, &AsyncManager::update), Value(), false, 0,
                                   "Async Manager");
}

double AsyncManager::secondsSinceLastUpdate() const {
    const auto now = static_cast<std::uint32_t>(platform::Runtime::clock().runTimerMs());
    // The unsigned difference stays right when the 32-bit timer wraps: from 0xFFFFFFF0 to 0x10 it
    // is 32 ms, so 0.032 s.
    return static_cast<double>(now - static_cast<std::uint32_t>(lastUpdateTime_)) / 1000.0;
}

void AsyncManager::update(double dt, const Value&) {
    if (!paused_) {
        if (dt == -1) dt = secondsSinceLastUpdate();
        // Groups may come and go while functions run: walk a snapshot and re-check.
        std::vector<std::pair<std::string, std::shared_ptr<Group>>> snapshot(groups_.begin(),
                                                                             groups_.end());
        for (const auto& [name, group] : snapshot) {
            auto it = groups_.find(name);
            // Comparing the pointers also skips a group that was dropped and registered anew under
            // the same name during this pass; it starts with the next one.
            if (it == groups_.end() || it->second != group || getPauseFunctionType(name)) continue;
            runGroup(name, group, dt);
        }
        runQueued();
    }
    // Stamped while paused too, so a self-timed pass after a pause does not count the paused time
    // against the delays.
    lastUpdateTime_ = platform::Runtime::clock().runTimerMs();
}

void AsyncManager::runGroup(const std::string& name, const std::shared_ptr<Group>& group,
                            double dt) {
    // Entries registered by the functions of this pass start counting next pass.
    const Group entries = *group;
    for (const auto& e : entries) {
        if (e->fn.isDead()) e->done = true;
        if (e->done) continue;
        // A delay of 0.05 at 0.02 per pass leaves 0.03, 0.01 and then -0.01, so the third pass
        // calls it. A delay of 0 is called by the first pass that runs the group.
        e->timeLeft -= dt;
        if (e->timeLeft > 0) continue;
        // Done before the call: a function that throws is not called again.
        e->done = true;
        FunctionUtil::CallWithOptionalArgs(e->fn, e->context);
    }
    // A called function may have dropped or replaced the group; its list then needs no tidying.
    auto it = groups_.find(name);
    if (it == groups_.end() || it->second != group) return;
    std::erase_if(*group, [](const std::shared_ptr<Entry>& e) { return e->done; });
}

// The lowest priority number goes first, and within one number the order of registration holds. A
// function queued by a running one can still be called in this pass if time remains.
void AsyncManager::runQueued() {
    bool first = true;
    while (!queued_.empty()) {
        // The time counts from the end of the previous pass, so it includes the rest of the frame.
        // The first live function runs even when the time is used up, so the queue moves on in
        // slow frames.
        if (!first && secondsSinceLastUpdate() >= desiredFrameTime_) break;
        auto it = queued_.begin();
        if (it->second.empty()) {
            queued_.erase(it);
            continue;
        }
        auto entry = it->second.front();
        it->second.pop_front();
        // Removed before the call, since the function may queue more under this priority; the
        // iterator is not used after this.
        if (it->second.empty()) queued_.erase(it);
        if (entry->done || entry->fn.isDead()) continue;
        first = false;
        entry->done = true;
        FunctionUtil::CallWithOptionalArgs(entry->fn, entry->context);
    }
}

std::size_t AsyncManager::pendingCount(const std::string& type) const {
    auto it = groups_.find(type);
    if (it == groups_.end()) return 0;
    // Counts live entries only: during a pass, called ones stay in the list until the pass ends.
    return static_cast<std::size_t>(
        std::count_if(it->second->begin(), it->second->end(),
                      [](const auto& e) { return !e->done && !e->fn.isDead(); }));
}

}  // namespace tulvane
