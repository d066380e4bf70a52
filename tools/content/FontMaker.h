#pragma once

#include <string>

namespace tulvane::content {

// Bitmap fonts drawn from a system face: the printable ASCII characters and any others
// asked for, each glyph drawn white with grey-scale anti-aliasing, packed into one page
// with a transparent pixel around every glyph, and described in the font XML the font
// registry reads (face, size, line height, base line, one `char` per glyph and a
// `kerning` for every pair whose advance differs from the sum of its glyphs').
class FontMaker {
public:
    struct Font {
        std::string face;  // as text fields name it, e.g. "DejaVu Sans"
        int size = 12;     // pixels
        bool bold = false;
        std::string extra;  // UTF-8 characters beyond printable ASCII
    };
    struct Made {
        std::string xml;
        std::string png;
    };

    FontMaker() = delete;

    // The font's page is named `pageFile`. Returns false with the reason in `error` when
    // the glyphs do not fit one page of 2048 x 2048 pixels.
    static bool Make(const Font& font, const std::string& pageFile, Made& made, std::string& error);
    // Every font of a list (one per line: FACE SIZE [bold] [EXTRA], "#" comments, the
    // face in quotes when it has blanks) into "<face without blanks>_<size>.fnt" and
    // ".png" under the folder, each with the characters beyond ASCII that `texts`
    // hold besides its own extras. Errors name the list's file and line.
    static bool MakeList(const std::string& text, const std::string& file,
                         const std::string& outFolder, std::string& error,
                         const std::string& texts = {});
    // The characters beyond printable ASCII that the shown texts of a content file hold,
    // each once, in code-point order, as UTF-8: the attribute values and the text of an
    // XML file (".xml": data files, the string table, a package's clip data), the words
    // of a content source (".clips": its strings; comments are no text). Throws
    // ContentError when the file does not read.
    static std::string TextCharacters(const std::string& text, const std::string& file);
};

}  // namespace tulvane::content
