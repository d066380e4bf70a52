/*
 * Keeps at most one entry per name in a list without a fixed order, so a search can stop at the
 * first match.
 */
#include "orvex/NamedChildren.h"

namespace tulvane::orvex {

void NamedChildren::set(std::string_view name, NodePtr node) {
    for (auto& [key, value] : entries_)
        if (key == name) {
            value = std::move(node);
            return;
        }
    entries_.emplace_back(std::string(name), std::move(node));
}

void NamedChildren::erase(std::string_view name, const platform::gpu::GpuNode* node) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first != name) continue;
        if (entries_[i].second.get() != node) return;
        // The last entry fills the gap: dropping a from a, b, c leaves c, b.
        if (i + 1 != entries_.size()) std::swap(entries_[i], entries_.back());
        entries_.pop_back();
        return;
    }
}

const NamedChildren::NodePtr& NamedChildren::find(std::string_view name) const {
    // Gives the returned reference something lasting to refer to when the name is missing.
    static const NodePtr none;
    for (const auto& [key, value] : entries_)
        if (key == name) return value;
    return none;
}

}  // namespace tulvane::orvex
