#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/runtime/CompletionQueue.h"

namespace tulvane::platform {

// One thread that runs file jobs one after another, in the order they were posted.
// A job returns what the main thread should run when it is done (or nothing), which
// goes to the completion queue as soon as the job ends. Going away, it finishes the
// jobs already posted (so an accepted write is not lost) and then joins.
class FileWorker {
public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    explicit FileWorker(CompletionQueue& completions);
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // Any thread.
    void post(Job job);

private:
    void run();
    void runBatch(std::deque<Job>& batch);

    CompletionQueue& completions_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tulvane::platform
