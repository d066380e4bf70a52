#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayNode.h"

namespace tulvane::platform::display {

// Named symbols that each make a new display tree on request: the library of an
// authored movie. It builds from definitions the program holds; it never runs code
// that arrived as data.
class SymbolLibrary {
public:
    using Builder = std::function<std::shared_ptr<DisplayNode>()>;

    void define(const std::string& name, Builder builder);
    bool has(const std::string& name) const { return builders_.count(name) > 0; }
    // A new instance of the symbol, named after it; null for a name it lacks.
    std::shared_ptr<DisplayNode> create(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Builder> builders_;
};

}  // namespace tulvane::platform::display
