#include "platform/files/FileWorker.h"

#include <chrono>

namespace tulvane::platform {

namespace {
// A burst is handed back when the jobs run out, when it is this long, or when its
// first completion has waited this long (a large write must not hold back the
// small reads finished before it).
constexpr std::size_t kBurstLength = 32;
constexpr auto kBurstWait = std::chrono::milliseconds(2);
}  // namespace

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
    std::vector<Completion> done;
    auto firstDone = std::chrono::steady_clock::now();
    for (auto& job : batch) {
        Completion completion;
        // Jobs turn their own failures into results; this only keeps the thread
        // alive should one still escape.
        try {
            completion = job();
        } catch (...) {}
        job = nullptr;
        if (!completion) continue;
        if (done.empty()) firstDone = std::chrono::steady_clock::now();
        done.push_back(std::move(completion));
        if (done.size() >= kBurstLength ||
            std::chrono::steady_clock::now() - firstDone >= kBurstWait)
            flush(done);
    }
    batch.clear();
    flush(done);
}

void FileWorker::flush(std::vector<Completion>& done) {
    if (done.empty()) return;
    completions_.postAll(std::move(done));
    done.clear();
}

}  // namespace tulvane::platform
