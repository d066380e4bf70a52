#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tulvane::testing {

// The longest text the game puts into a layout's text field: the texts the screens
// write (counts, clocks, labels) at their widest, and the longest of the sample data's
// names, descriptions, quotes and narrations for the fields that show them.
class LayoutSamples {
public:
    // Reads the data files of the content folder ("xml/..." below it).
    explicit LayoutSamples(const std::string& dataDir);

    // The text for the field of that mapped name in that layout class; nothing for a
    // field that keeps its authored text.
    std::optional<std::string> longest(const std::string& className,
                                       const std::string& mappedName) const;

private:
    std::vector<std::pair<std::string, std::string>> tutorial_;  // field name end, text
    std::string quote_, narration_, productName_, productDescription_, vendorName_, vendorAddress_,
        slotName_, tagName_, clientName_, clientDescription_;
};

}  // namespace tulvane::testing
