/*
 * Turns HTML source or plain text into a StyledText: text with a format for each stretch, plus the
 * ranges of definition links. Parse makes one Reader per call, which walks the source once and
 * splits it into comments, tags, entities and runs of ordinary text. An opening tag pushes a
 * format on a stack, its closing tag pops it, and text is appended in the format on top. What
 * proves to be no markup falls through to the text run, which takes at least one byte, so the walk
 * moves on whatever the source holds.
 */
#include "platform/display/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tulvane::platform::display {

namespace {

// The casts go through unsigned char because std::tolower is undefined for a negative char, which
// UTF-8 bytes are where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Appends one code point as UTF-8. Zero, surrogates and values past U+10FFFF are replaced by
// U+FFFD first, so a numeric entity such as `&#0;` cannot put an invalid sequence in the text.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Name and attribute keys are in lower case, so lookups compare with lower-case literals; values
// keep the case of the source.
struct Tag {
    std::string name;
    bool closing = false;
    std::map<std::string, std::string> attributes;
};

// The tag between '<' and '>' (exclusive).
Tag ReadTag(std::string_view inside) {
    Tag tag;
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
    };
    skipSpace();
    if (i < inside.size() && inside[i] == '/') {
        tag.closing = true;
        ++i;
        skipSpace();
    }
    // The name also ends at a '/', so "br/" is still read as `br`. The slash then becomes a key of
    // its own, which no lookup asks for.
    const std::size_t nameStart = i;
    while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i])) &&
           inside[i] != '/')
        ++i;
    tag.name = Lower(inside.substr(nameStart, i - nameStart));
    while (i < inside.size()) {
        skipSpace();
        const std::size_t keyStart = i;
        while (i < inside.size() && inside[i] != '=' &&
               !std::isspace(static_cast<unsigned char>(inside[i])))
            ++i;
        std::string key = Lower(inside.substr(keyStart, i - keyStart));
        skipSpace();
        std::string value;
        if (i < inside.size() && inside[i] == '=') {
            ++i;
            skipSpace();
            if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
                const char quote = inside[i++];
                // A quoted value may hold spaces and '='. Without its closing quote it takes all
                // that is left of the tag.
                const std::size_t end = inside.find(quote, i);
                value =
                    std::string(inside.substr(i, end == std::string_view::npos ? end : end - i));
                i = end == std::string_view::npos ? inside.size() : end + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i])))
                    ++i;
                value = std::string(inside.substr(valueStart, i - valueStart));
            }
        }
        // The key is empty for a '=' with no name before it, whose value is dropped, and for
        // spaces at the end of the tag.
        if (key.empty()) {
            if (i == keyStart) ++i;  // a stray character such as the '/' of "<br/>"
            continue;
        }
        // emplace keeps the entry already there, so the first of two attributes with the same key
        // wins.
        tag.attributes.emplace(std::move(key), std::move(value));
    }
    return tag;
}

// The code point of the entity whose name or number lies between '&' and ';'.
std::optional<std::uint32_t> EntityValue(std::string_view name) {
    static const std::map<std::string, std::uint32_t, std::less<>> named = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        // Eight digits are the most that fit 32 bits in hexadecimal, so the sum below cannot
        // overflow. Whether the value is a real code point is left to AppendUtf8.
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : digits) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
            if (d < 0) return std::nullopt;
            // "#x41" gives 4 * 16 + 1 = 65, the letter A; "#65" gives the same in base 10.
            v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        return v;
    }
    const auto it = named.find(Lower(name));
    if (it == named.end()) return std::nullopt;
    return it->second;
}

// Reads one to six hexadecimal digits after an optional '#' and an optional "0x". Fewer than six
// are not expanded: "#FF" is 0x0000FF. Anything else gives no value, and the caller keeps the
// colour around it.
std::optional<std::uint32_t> ColourOf(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '#') digits.remove_prefix(1);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int d = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// strtod stops at the first character that is not part of the number, so "12px" gives 12. Only
// text that does not begin with a number gives nothing. The copy is needed because a string_view
// has no terminating zero.
std::optional<double> NumberOf(std::string_view text) {
    std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    return v;
}

// Holds the state of a single parse. read moves the result out at its end, so a Reader serves one
// source only.
class Reader {
public:
    Reader(const TextFormat& base, const HtmlText::Options& options) : options_(options) {
        // The base format lies at the bottom of the stack and is never popped, which is why
        // formats_.back() is valid throughout.
        formats_.push_back(Open{"", base.resolved(), -1});
    }

    StyledText read(std::string_view html) {
        std::size_t i = 0;
        while (i < html.size()) {
            const char c = html[i];
            if (c == '<') {
                if (html.compare(i, 4, "<!--") == 0) {
                    const std::size_t end = html.find("-->", i + 4);
                    // A comment that is never closed hides the rest of the source.
                    i = end == std::string_view::npos ? html.size() : end + 3;
                    continue;
                }
                // A tag begins with a name or a '/'; a '<' before any other character,
                // or with another '<' before its '>', is text.
                const std::size_t end = html.find('>', i + 1);
                const bool named =
                    i + 1 < html.size() &&
                    (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/');
                // In "1 <a and <b>x" the first '<' meets another before the '>', so "<a and "
                // shows as text and `<b>` is still read as a tag.
                if (named && end != std::string_view::npos &&
                    html.substr(i + 1, end - i - 1).find('<') == std::string_view::npos) {
                    tag(ReadTag(html.substr(i + 1, end - i - 1)));
                    i = end + 1;
                    continue;
                }
            } else if (c == '&') {
                const std::size_t end = html.find(';', i + 1);
                // At most nine characters may lie between '&' and ';', room for '#' and eight
                // digits. This keeps a lone '&' from pairing with a ';' far away.
                if (end != std::string_view::npos && end - i <= 10) {
                    if (const auto cp = EntityValue(html.substr(i + 1, end - i - 1))) {
                        std::string s;
                        AppendUtf8(s, *cp);
                        // Text from an entity is marked as not from the source, so it is neither
                        // condensed nor has its line ends changed.
                        text(s, false);
                        i = end + 1;
                        continue;
                    }
                }
            }
            // A run of ordinary characters up to the next markup.
            std::size_t next = html.find_first_of("<&", i + 1);
            if (next == std::string_view::npos) next = html.size();
            // The search starts at i + 1, so a '<' or '&' that began no markup is part of this
            // run. Both are single ASCII bytes, so the cut never splits a UTF-8 sequence.
            text(std::string(html.substr(i, next - i)), true);
            i = next;
        }
        closeDefinitions();
        return std::move(out_);
    }

private:
    // One open element with the full format inside it, not just what it changed; popping it brings
    // back the format around it.
    struct Open {
        std::string name;
        TextFormat format;
        int definition;  // index of the definition it opened, or -1
    };

    void text(const std::string& raw, bool source) {
        std::string shown = HtmlText::SanitizeUtf8(raw);
        if (source && options_.condenseWhite) {
            std::string condensed;
            for (char ch : shown) {
                const bool space = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
                if (space) {
                    // The first space of a run must look at what earlier calls left, so "a <b>
                    // b</b>" keeps one space across the tag. Spaces at the start of the text or
                    // after a line break are dropped.
                    const bool after = condensed.empty() ? lastWasSpace() : lastSpace_;
                    if (!after) condensed += ' ';
                    lastSpace_ = true;
                    continue;
                }
                condensed += ch;
                lastSpace_ = false;
            }
            shown = std::move(condensed);
        } else if (!shown.empty()) {
            lastSpace_ = false;
        }
        if (source) {
            // Line ends inside the source become breaks (carriage returns with them).
            std::string normal;
            // "\r\n" becomes one '\n' and a lone '\r' becomes '\n' too. After condensing no line
            // ends are left here to change.
            for (std::size_t k = 0; k < shown.size(); ++k) {
                if (shown[k] == '\r') {
                    if (k + 1 < shown.size() && shown[k + 1] == '\n') continue;
                    normal += '\n';
                } else {
                    normal += shown[k];
                }
            }
            shown = std::move(normal);
            if (!options_.multiline) std::replace(shown.begin(), shown.end(), '\n', ' ');
        }
        out_.append(shown, formats_.back().format);
    }

    bool lastWasSpace() const {
        return lastSpace_ || out_.text.empty() || out_.text.back() == '\n';
    }

    // The break counts as white space, so condensed text after it starts without a space. With
    // multiline off nothing is added, not even a space.
    void lineBreak() {
        if (!options_.multiline) return;
        out_.append("\n", formats_.back().format);
        lastSpace_ = true;
    }

    void tag(const Tag& t) {
        if (t.name.empty()) return;
        if (t.closing) {
            close(t.name);
            return;
        }
        if (t.name == "br") {
            lineBreak();
            return;
        }
        // Only the opening tag breaks the line, and only if none is there: `<p>a</p><p>b</p>`
        // gives "a\nb", with no break at the end.
        if (t.name == "p" || t.name == "li") {
            if (!out_.text.empty() && out_.text.back() != '\n') lineBreak();
        }
        // Starts from the format around the tag, so nested tags add up: `<b><i>` is bold and
        // italic.
        TextFormat f = formats_.back().format;
        int definition = -1;
        if (t.name == "b" || t.name == "strong") {
            f.bold = true;
        } else if (t.name == "i" || t.name == "em") {
            f.italic = true;
        } else if (t.name == "u") {
            f.underline = true;
        } else if (t.name == "font") {
            font(t, f);
        } else if (t.name == "a") {
            if (auto it = t.attributes.find("href"); it != t.attributes.end()) f.url = it->second;
        } else if (t.name == "p") {
            if (auto it = t.attributes.find("align"); it != t.attributes.end())
                f.align = Lower(it->second);
        } else if (t.name == "dfn") {
            // The range starts empty at the current length and gets its end on closing. The index
            // is kept rather than a pointer, because a nested `dfn` may make the vector
            // reallocate.
            const auto it = t.attributes.find("title");
            const std::size_t at = out_.length();
            out_.definitions.push_back(
                {at, at, HtmlText::SanitizeUtf8(it == t.attributes.end() ? "" : it->second)});
            definition = static_cast<int>(out_.definitions.size()) - 1;
        } else if (t.name != "li" && t.name != "span" && t.name != "textformat") {
            return;  // an element we do not show: its text shows as around it
        }
        formats_.push_back(Open{t.name, f, definition});
    }

    static void font(const Tag& t, TextFormat& f) {
        if (auto it = t.attributes.find("face"); it != t.attributes.end() && !it->second.empty())
            f.font = it->second;
        if (auto it = t.attributes.find("color"); it != t.attributes.end())
            if (const auto c = ColourOf(it->second)) f.colour = *c;
        if (auto it = t.attributes.find("size"); it != t.attributes.end()) {
            if (const auto n = NumberOf(it->second)) {
                // A sign makes the size relative: "+2" inside size 16 gives 18, and 12 is the
                // start where none is set. A result of zero or less leaves the size as it was.
                const bool relative =
                    !it->second.empty() && (it->second[0] == '+' || it->second[0] == '-');
                const double size = relative ? f.size.value_or(12) + *n : *n;
                if (size > 0) f.size = size;
            }
        }
    }

    // In `<b><i>x</b>y</i>` the `</b>` closes both, so y is plain and the later `</i>` finds
    // nothing to close. The loop stops at index 1, which spares the base format.
    void close(const std::string& name) {
        // The innermost open element of the name, with everything opened inside it.
        for (std::size_t k = formats_.size(); k-- > 1;) {
            if (formats_[k].name != name) continue;
            while (formats_.size() > k) {
                endDefinition(formats_.back());
                formats_.pop_back();
            }
            return;
        }
    }

    void endDefinition(const Open& open) {
        if (open.definition >= 0)
            out_.definitions[static_cast<std::size_t>(open.definition)].endChar = out_.length();
    }

    // Run at the end of the source, so that a `dfn` never closed reaches to the end of the text
    // instead of staying empty.
    void closeDefinitions() {
        while (formats_.size() > 1) {
            endDefinition(formats_.back());
            formats_.pop_back();
        }
    }

    HtmlText::Options options_;
    std::vector<Open> formats_;
    StyledText out_;
    bool lastSpace_ = false;
};

}  // namespace

StyledText HtmlText::Parse(std::string_view html, const TextFormat& base, const Options& options) {
    return Reader(base, options).read(html);
}

// Markup characters and white space stay as they are; only invalid bytes and line ends are
// changed, the latter as in Reader::text.
StyledText HtmlText::Plain(std::string_view text, const TextFormat& base) {
    StyledText out;
    std::string shown = SanitizeUtf8(text);
    std::string normal;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (shown[k] == '\r') {
            if (k + 1 < shown.size() && shown[k + 1] == '\n') continue;
            normal += '\n';
        } else {
            normal += shown[k];
        }
    }
    out.append(normal, base.resolved());
    return out;
}

std::string HtmlText::SanitizeUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        // The high bits of the first byte give the length; 0 marks a byte that cannot begin a
        // sequence, such as a stray continuation byte.
        int len = b < 0x80           ? 1
                  : (b >> 5) == 0x6  ? 2
                  : (b >> 4) == 0xE  ? 3
                  : (b >> 3) == 0x1E ? 4
                                     : 0;
        // The length is checked against the input before any following byte is read, so a sequence
        // cut off at the end is refused.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= in.size();
        std::uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are no text.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0))
            ok = false;
        if (!ok) {
            // Only one byte is skipped, so a valid character right after a broken start survives:
            // C3 28 gives U+FFFD and "(".
            AppendUtf8(out, 0xFFFD);
            ++i;
            continue;
        }
        out.append(in.substr(i, static_cast<std::size_t>(len)));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace tulvane::platform::display
