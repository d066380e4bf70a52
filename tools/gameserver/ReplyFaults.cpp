/*
 * Queues faults by method name and parks threads that must wait, all under one mutex and one
 * condition variable. A parked thread goes on when its delay ends, at a release or at a stop, and
 * a stop lasts until resume.
 */
#include "gameserver/ReplyFaults.h"

namespace tulvane::gameserver {

void ReplyFaults::add(const std::string& method, ReplyFault fault) {
    std::lock_guard lock(mMutex);
    mQueues[method].push_back(fault);
}

std::optional<ReplyFault> ReplyFaults::take(const std::string& method) {
    std::lock_guard lock(mMutex);
    auto it = mQueues.find(method);
    if (it == mQueues.end() || it->second.empty()) return std::nullopt;
    const ReplyFault fault = it->second.front();
    it->second.pop_front();
    return fault;
}

void ReplyFaults::clear() {
    std::lock_guard lock(mMutex);
    mQueues.clear();
}

bool ReplyFaults::hold(std::chrono::milliseconds delay) {
    std::unique_lock lock(mMutex);
    if (mStopped) return false;
    // A release ends just the holds begun before it: one that starts at count 3 ends when the
    // count is 4, while one that starts at 4 waits on.
    const std::uint64_t releases = mReleases;
    ++mHeld;
    // Wakes waitForHeld, which waits on the same condition variable.
    mChanged.notify_all();
    mChanged.wait_for(lock, delay, [&] { return mStopped || mReleases != releases; });
    --mHeld;
    mChanged.notify_all();
    return !mStopped;
}

bool ReplyFaults::waitForHeld(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mHeld >= count; });
}

void ReplyFaults::release() {
    std::lock_guard lock(mMutex);
    ++mReleases;
    mChanged.notify_all();
}

void ReplyFaults::stop() {
    std::lock_guard lock(mMutex);
    mStopped = true;
    mChanged.notify_all();
}

void ReplyFaults::resume() {
    std::lock_guard lock(mMutex);
    mStopped = false;
}

}  // namespace tulvane::gameserver
