#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace tulvane::testing {

// The quoted texts that follow `lead` in source text: for a lead "playAnim(" the first
// argument of every call written with a literal, blanks after the parenthesis allowed;
// for a lead "ANIM_" the text of every constant "ANIM_NAME = \"text\"". A plain scan
// (std::regex trips the compiler's uninitialised-use warning under the sanitizers).
inline std::vector<std::string> QuotedAfter(const std::string& text, const std::string& lead) {
    std::vector<std::string> out;
    const bool constant = lead.back() == '_';
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        if (at > 0 &&
            (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
            continue;
        std::size_t i = at + lead.size();
        if (constant) {
            while (i < text.size() &&
                   (std::isupper(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            if (text.compare(i, 3, " = ") != 0) continue;
            i += 3;
        } else {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        }
        if (i >= text.size() || text[i] != '"') continue;
        const std::size_t end = text.find('"', i + 1);
        if (end == std::string::npos) continue;
        out.push_back(text.substr(i + 1, end - i - 1));
    }
    return out;
}

}  // namespace tulvane::testing
