#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/gpu/GpuNode.h"

namespace tulvane::platform::gpu {

// Display objects by their path of names ("/"-separated), for tools and tests that
// drive the program from outside.
class GpuPath {
public:
    // The object at the path below `root`; null when a name is missing.
    static std::shared_ptr<GpuNode> Find(std::shared_ptr<GpuNode> root, std::string_view path);
    // The first shown object whose path ends in `path` (and that `accept` takes, when
    // given): its first name is looked for at any depth among shown objects, breadth
    // first, the rest below it among shown objects. Null when there is none.
    static std::shared_ptr<GpuNode> Search(
        std::shared_ptr<GpuNode> root, std::string_view path,
        const std::function<bool(const GpuNode&)>& accept = nullptr);
};

}  // namespace tulvane::platform::gpu
