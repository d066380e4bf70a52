#pragma once

#include <memory>

#include "platform/gpu/GpuNode.h"

namespace tulvane::orvex {

// A display object of clip data that can make a copy of itself. Copies of clips and
// sprites copy the children that offer this, and leave out those that do not.
class ClipCloneable {
public:
    virtual ~ClipCloneable() = default;
    virtual std::shared_ptr<platform::gpu::GpuNode> cloneNode() const = 0;
};

}  // namespace tulvane::orvex
