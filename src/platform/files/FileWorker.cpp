#include "platform/files/FileWorker.h"

namespace tulvane::platform {

FileWorker::FileWorker() : thread_([this] { run(); }) {}

FileWorker::~FileWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void FileWorker::post(std::function<void()> job) {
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
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Jobs turn their own failures into results; this only keeps the thread
        // alive should one still escape.
        try {
            job();
        } catch (...) {}
    }
}

}  // namespace tulvane::platform
