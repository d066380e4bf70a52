#include "platform/runtime/CompletionQueue.h"

#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

void CompletionQueue::post(std::function<void()> completion) {
    bool wasEmpty;
    {
        std::lock_guard lock(mutex_);
        wasEmpty = queue_.empty();
        queue_.push_back(std::move(completion));
    }
    // A waiter only waits on an empty queue: later posts of a burst need not wake it again.
    if (wasEmpty) posted_.notify_one();
}

std::size_t CompletionQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& completion : batch) Dispatch::Run(completion);
    return batch.size();
}

bool CompletionQueue::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

void CompletionQueue::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

}  // namespace tulvane::platform
