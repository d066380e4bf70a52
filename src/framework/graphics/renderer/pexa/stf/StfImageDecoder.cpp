/*
 * Runs PNG decodes on a shared worker and hands each bitmap or error text to the caller's callback
 * through a completion. When a test hook is set, the same work is passed to it as a job and the
 * worker is not used.
 */
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"

#include <cstdint>
#include <utility>

#include "platform/files/FileWorker.h"
#include "platform/gpu/GpuPng.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

std::function<void(StfImageDecoder::Job)>& Hold() {
    static std::function<void(StfImageDecoder::Job)> hold;
    return hold;
}

platform::FileWorker& Worker() {
    static std::unique_ptr<platform::FileWorker> made;
    static std::uint64_t generation = 0;
    // The worker is tied to the completion queue of one runtime generation, so it is made anew
    // when the generation has changed.
    if (!made || generation != platform::Runtime::generation()) {
        made = std::make_unique<platform::FileWorker>(platform::Runtime::completions());
        generation = platform::Runtime::generation();
        // Lets the worker go together with the runtime's services, whose completions it was built
        // on.
        platform::Runtime::ReleaseWithServices([] { made.reset(); });
    }
    return *made;
}

platform::gpu::GpuBitmap DecodeBytes(const std::string& bytes, std::size_t offset,
                                     std::size_t length, std::string& error) {
    return platform::gpu::GpuPng::Decode(
        reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset, length, error);
}

}  // namespace

void StfImageDecoder::HoldForTests(std::function<void(Job)> hold) {
    Hold() = std::move(hold);
}

void StfImageDecoder::Decode(std::shared_ptr<const std::string> bytes, std::size_t offset,
                             std::size_t length, Done done) {
    if (Hold()) {
        Hold()([bytes = std::move(bytes), offset, length, done = std::move(done)] {
            std::string error;
            done(DecodeBytes(*bytes, offset, length, error), error);
        });
        return;
    }
    Worker().post([bytes = std::move(bytes), offset, length,
                   done = std::move(done)]() mutable -> platform::FileWorker::Completion {
        auto error = std::make_shared<std::string>();
        auto bitmap =
            std::make_shared<platform::gpu::GpuBitmap>(DecodeBytes(*bytes, offset, length, *error));
        // Releases this job's hold on the image bytes on the worker, rather than keeping them
        // until the completion has run.
        bytes.reset();
        return [bitmap, error, done = std::move(done)] { done(std::move(*bitmap), *error); };
    });
}

}  // namespace tulvane
