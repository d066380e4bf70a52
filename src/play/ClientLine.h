#pragma once

#include <optional>
#include <string>

namespace tulvane {

// One line the client says: a line of the quote type (for the category when one is
// given) with a reaction animation, interrupting the running one when asked.
struct ClientLine {
    std::string quoteType;
    std::string reaction;
    bool interrupt = false;
    std::optional<std::string> category;

    bool operator==(const ClientLine&) const = default;
};

}  // namespace tulvane
