/*
 * Turns a little HTML into plain UTF-8 text in one pass from left to right. Tags are reduced to
 * their names, which decide whether a new line starts, and entities are looked up or computed and
 * then encoded. Input that cannot be read as a tag or an entity is kept as text.
 */
#include "platform/controls/HtmlText.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace tulvane::platform::controls {

namespace {

// Puts the high bits in the lead byte and six bits in each byte after it: 0xA0 becomes C2 A0.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The tag's name in lower case, with a leading "/" for a closing tag.
std::string TagName(std::string_view tag) {
    std::string name;
    std::size_t i = 0;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i < tag.size() && tag[i] == '/') name += tag[i++];
    // Stops at the first character that is no letter or digit, so "br/" gives "br" and "/P class"
    // gives "/p". A comment gives an empty name and is dropped like other tags.
    while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i])))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i++])));
    return name;
}

// The character an entity (without & and ;) stands for, or nothing.
bool Entity(std::string_view name, std::string& out) {
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        // Seven digits, even hex ones, fit a 32-bit long, so strtol cannot overflow.
        if (digits.empty() || digits.size() > 7) return false;
        char* end = nullptr;
        const long cp = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
        // A stray character leaves end short of the terminator, so "#12z" is refused.
        if (*end != '\0' || cp <= 0 || cp > 0x10FFFF) return false;
        AppendUtf8(out, static_cast<std::uint32_t>(cp));
        return true;
    }
    static constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    for (const auto& [n, cp] : kNamed)
        if (n == name) {
            AppendUtf8(out, cp);
            return true;
        }
    return false;
}

}  // namespace

std::string HtmlText::ToPlain(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t close = html.find('>', i + 1);
            if (close == std::string_view::npos) {
                // Without a closing '>' the rest is copied as it stands, entities included.
                out += html.substr(i);
                break;
            }
            const std::string name = TagName(html.substr(i + 1, close - i - 1));
            // A list item that opens the text adds no line, which would leave a blank one on top.
            if (name == "br" || name == "/p" || (name == "li" && !out.empty())) out += '\n';
            i = close + 1;
        } else if (c == '&') {
            const std::size_t semi = html.find(';', i + 1);
            // The longest entity accepted, "&#x" and seven digits, puts the semicolon 10
            // characters after the ampersand.
            if (semi != std::string_view::npos && semi - i <= 10 &&
                Entity(html.substr(i + 1, semi - i - 1), out)) {
                i = semi + 1;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace tulvane::platform::controls
