/*
 * Cuts a comma-separated text into its pieces in one left-to-right pass.
 */
#include "data/staticdata/StaticRows.h"

namespace tulvane {

std::vector<std::string> StaticRows::SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    if (text.empty()) return ids;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) {
            // The rest after the last comma counts even when empty: "a,,b," gives "a", "", "b" and
            // "".
            ids.push_back(text.substr(from));
            return ids;
        }
        ids.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
}

}  // namespace tulvane
