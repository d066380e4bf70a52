#pragma once

#include <string>
#include <vector>

namespace tulvane::content {

// One line of a content source with the lines indented below it. Words are split at
// blanks; a word in double quotes keeps its blanks (a backslash takes the next character
// as it is).
struct SourceNode {
    int line = 0;
    std::vector<std::string> words;
    std::vector<SourceNode> children;

    const std::string& keyword() const { return words.front(); }
};

// Reads the tree of lines of a source: "#" followed by a blank (or ending the line) begins
// a comment outside quotes, blank lines
// are skipped, and each level of nesting is two more spaces than its parent's. Throws
// ContentError for tabs, a level that is not a step of two spaces below its parent, and
// an unclosed quote.
class SourceReader {
public:
    SourceReader() = delete;

    static std::vector<SourceNode> Read(const std::string& text, const std::string& file);
};

}  // namespace tulvane::content
