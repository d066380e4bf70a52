/*
 * Builds text with its format runs and maps between byte offsets and character indices through
 * `charStarts`, which must stay ascending and end with the byte length.
 */
#include "platform/display/StyledText.h"

#include <algorithm>

namespace tulvane::platform::display {

std::size_t StyledText::byteOf(std::size_t charIndex) const {
    return charStarts[std::min(charIndex, length())];
}

std::size_t StyledText::charOf(std::size_t byteOffset) const {
    // Finds the last start at or before the offset. For "éa" the starts are 0, 2, 3, so byte 1
    // lies in character 0 and byte 3 gives 2, the end.
    const auto it = std::upper_bound(charStarts.begin(), charStarts.end(), byteOffset);
    return it == charStarts.begin() ? 0 : static_cast<std::size_t>(it - charStarts.begin()) - 1;
}

const std::string* StyledText::definitionAt(std::size_t charIndex) const {
    const std::string* found = nullptr;
    // Inner definitions open later, so the last one holding the character wins.
    for (const Definition& d : definitions)
        if (charIndex >= d.beginChar && charIndex < d.endChar) found = &d.title;
    return found;
}

void StyledText::append(const std::string& utf8, const TextFormat& format) {
    if (utf8.empty()) return;
    const std::size_t begin = text.size();
    text += utf8;
    // The old end mark goes first; if the new text begins a character, the scan adds that same
    // offset as its start.
    charStarts.pop_back();
    for (std::size_t i = begin; i < text.size(); ++i) {
        // A byte that does not continue a sequence starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) charStarts.push_back(i);
    }
    charStarts.push_back(text.size());
    if (!runs.empty() && runs.back().end == begin && runs.back().format == format) {
        runs.back().end = text.size();
    } else {
        runs.push_back(Run{begin, text.size(), format});
    }
}

}  // namespace tulvane::platform::display
