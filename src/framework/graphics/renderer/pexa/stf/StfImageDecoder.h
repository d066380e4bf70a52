#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/gpu/GpuBitmap.h"

namespace tulvane {

// Decodes the PNG images of packages off the main thread, one after another on one
// worker; each result comes back as a later event of the frame pump, never before
// Decode returns.
class StfImageDecoder {
public:
    // An empty bitmap, with the reason, when the bytes do not decode.
    using Done = std::function<void(platform::gpu::GpuBitmap bitmap, const std::string& error)>;
    // A decode and the delivery of its result, for tests to run when they like.
    using Job = std::function<void()>;

    StfImageDecoder() = delete;

    // The bytes [offset, offset + length) of `bytes`, which stay alive until then.
    static void Decode(std::shared_ptr<const std::string> bytes, std::size_t offset,
                       std::size_t length, Done done);
    // Tests: every later decode is handed to `hold` as a job instead (null: the worker).
    static void HoldForTests(std::function<void(Job)> hold);
};

}  // namespace tulvane
