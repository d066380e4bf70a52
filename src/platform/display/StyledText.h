#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/display/TextFormat.h"

namespace tulvane::platform::display {

// Text as it is shown, with its formats: the plain UTF-8 text, runs of one resolved
// format over byte ranges, and the definition links (`dfn` elements) over character
// ranges. Characters are counted as code points.
struct StyledText {
    struct Run {
        std::size_t begin = 0;  // bytes
        std::size_t end = 0;
        TextFormat format;
    };
    struct Definition {
        std::size_t beginChar = 0;
        std::size_t endChar = 0;
        std::string title;
    };

    std::string text;
    std::vector<Run> runs;
    std::vector<Definition> definitions;
    // Where each character starts in `text`, and the text's length in bytes last.
    std::vector<std::size_t> charStarts{0};

    std::size_t length() const { return charStarts.size() - 1; }
    // The byte offset of a character index (the end for one past the last).
    std::size_t byteOf(std::size_t charIndex) const;
    // The character index that holds the byte offset.
    std::size_t charOf(std::size_t byteOffset) const;
    // The title of the innermost definition around the character, or null.
    const std::string* definitionAt(std::size_t charIndex) const;

    // Appends text in one format, merging it into the last run when that has the same.
    void append(const std::string& utf8, const TextFormat& format);
};

}  // namespace tulvane::platform::display
