#include "platform/files/FileWorker.h"

namespace tulvane::platform {

FileWorker::FileWorker(CompletionQueue& completions)
    : completions_(completions), thread_([this] { run(); }) {}

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void FileWorker::post(Job job) {
    bool wasEmpty;
    {
        std::lock_guard lock(mutex_);
        wasEmpty = jobs_.empty();
        jobs_.push_back(std::move(job));
    }
    // The worker only waits on an empty queue.
    if (wasEmpty) wake_.notify_one();
}

void FileWorker::run() {
    std::deque<Job> batch;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            batch.swap(jobs_);
        }
        runBatch(batch);
    }
}

void FileWorker::runBatch(std::deque<Job>& batch) {
    for (auto& job : batch) {
        Completion completion;
        // Jobs turn their own failures into results; this only keeps the thread
        // alive should one still escape.
        try {
            completion = job();
        } catch (...) {}
        job = nullptr;
        // Handed back at once: the next job may be a slow one (a write with its syncs,
        // an image to encode). The queue wakes the main thread only when it was empty.
        if (completion) completions_.post(std::move(completion));
    }
    batch.clear();
}

}  // namespace tulvane::platform
