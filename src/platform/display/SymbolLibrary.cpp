/*
 * Maps names to functions that build display trees and runs one on each `create`.
 */
#include "platform/display/SymbolLibrary.h"

namespace tulvane::platform::display {

void SymbolLibrary::define(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

std::shared_ptr<DisplayNode> SymbolLibrary::create(const std::string& name) const {
    auto it = builders_.find(name);
    // A name defined with an empty builder also gives null, although `has` finds it.
    if (it == builders_.end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> SymbolLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, builder] : builders_) out.push_back(name);
    return out;
}

}  // namespace tulvane::platform::display
