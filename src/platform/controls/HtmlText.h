#pragma once

#include <string>
#include <string_view>

namespace tulvane::platform::controls {

// The plain text of a little HTML, as the kit's texts show it: tags are dropped, a
// line break, a paragraph's end and a list item's start begin a new line, and the
// named entities amp, lt, gt, quot, apos and nbsp and numeric ones become their
// characters (as UTF-8); an entity it does not know stays as written, and line
// breaks at the very end go.
class HtmlText {
public:
    HtmlText() = delete;
    static std::string ToPlain(std::string_view html);
};

}  // namespace tulvane::platform::controls
