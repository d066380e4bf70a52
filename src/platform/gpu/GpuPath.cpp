/*
 * Finds display objects by slash-separated names. Both lookups share one step-by-step descent
 * through groups; the search first goes through the shown tree level by level for a place to start
 * it. Objects are held by shared pointers along the way, so the result stays alive for the caller.
 */
#include "platform/gpu/GpuPath.h"

#include <deque>

#include "platform/gpu/GpuGroup.h"

namespace tulvane::platform::gpu {

namespace {

using NodePtr = std::shared_ptr<GpuNode>;

// Empty names are skipped, so "a//b/" equals "a/b", and an empty path gives the starting node
// itself. With shownOnly the starting node's own visibility is left to the caller.
NodePtr Walk(NodePtr node, std::string_view path, bool shownOnly) {
    while (node && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // Without the npos case, npos + 1 would wrap to 0 and the last name would be looked up
        // again without end.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        auto* group = dynamic_cast<GpuGroup*>(node.get());
        node = group ? group->childByName(name) : nullptr;
        if (node && shownOnly && !node->visible()) node = nullptr;
    }
    return node;
}

}  // namespace

std::shared_ptr<GpuNode> GpuPath::Find(std::shared_ptr<GpuNode> root, std::string_view path) {
    return Walk(std::move(root), path, false);
}

std::shared_ptr<GpuNode> GpuPath::Search(std::shared_ptr<GpuNode> root, std::string_view path,
                                         const std::function<bool(const GpuNode&)>& accept) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::deque<NodePtr> queue{std::move(root)};
    while (!queue.empty()) {
        NodePtr node = std::move(queue.front());
        queue.pop_front();
        // A hidden object is dropped with everything below it, since its children are never
        // queued.
        if (!node || !node->visible()) continue;
        if (node->name() == first) {
            NodePtr found = Walk(node, rest, true);
            // A match whose rest is missing or refused does not end the search; its children are
            // still queued.
            if (found && (!accept || accept(*found))) return found;
        }
        if (auto* group = dynamic_cast<GpuGroup*>(node.get()))
            for (const NodePtr& child : group->children()) queue.push_back(child);
    }
    return nullptr;
}

}  // namespace tulvane::platform::gpu
