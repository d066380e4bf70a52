#pragma once

#include <string>
#include <string_view>

#include "platform/display/StyledText.h"
#include "platform/display/TextFormat.h"

namespace tulvane::platform::display {

// Our reader of the HTML subset that text fields show, never strict: whatever the
// source holds, it yields the text it can (text from outside must not blank a field).
//
// Tags: `b` and `strong` (bold), `i` and `em` (italic), `u` (underline), `font` with
// `face`, `size` (pixels, or +n / -n from the size around it) and `color` ("#RRGGBB"),
// `a` with `href`, `dfn` with `title` (a definition link), `br` (a line break), `p`
// and `li` (a paragraph: a line break before it unless at the start or after one);
// tag and attribute names in any case, `<br/>` as `<br>`. Any other tag, a comment
// and a closing tag with nothing open to close are left out. Entities: `&amp;`,
// `&lt;`, `&gt;`, `&quot;`, `&apos;`, `&nbsp;` and numeric ones; an `&` or a `<` that
// begins none stays as text. Bytes that are not UTF-8 show as U+FFFD.
class HtmlText {
public:
    HtmlText() = delete;

    struct Options {
        // White space runs (line ends included) shown as one space.
        bool condenseWhite = false;
        // Line breaks shown; off, `br` and paragraphs give none.
        bool multiline = true;
    };

    static StyledText Parse(std::string_view html, const TextFormat& base, const Options& options);
    // Plain text in one format (no markup).
    static StyledText Plain(std::string_view text, const TextFormat& base);
    // Valid UTF-8: each byte that begins no valid sequence becomes U+FFFD.
    static std::string SanitizeUtf8(std::string_view bytes);
};

}  // namespace tulvane::platform::display
