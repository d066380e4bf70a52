#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gpu/GpuNode.h"

namespace tulvane::orvex {

// The lookup from a name to a child that clips and sprites of clip data keep beside
// their child list. It is kept by whoever places the children (the importer, a
// frame change), not by the child list itself: a name can outlast its child there.
// A short list: a clip holds a few dozen names at most.
class NamedChildren {
public:
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;

    // Replaces what the name stood for.
    void set(std::string_view name, NodePtr node);
    // Drops the name when it stands for `node` (a name taken over by another object
    // stays with that one).
    void erase(std::string_view name, const platform::gpu::GpuNode* node);
    // Null when the name stands for nothing.
    const NodePtr& find(std::string_view name) const;
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, NodePtr>> entries_;
};

}  // namespace tulvane::orvex
