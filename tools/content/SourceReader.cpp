/*
 * Parses indented source text into a tree of nodes in one pass over its lines. Each line is split
 * into words first; its indentation then picks the parent from a stack of pointers to the nodes
 * still open. A line that yields no words is dropped before its indentation is checked, so a
 * comment may start at any column.
 */
#include "ContentError.h"
#include "SourceNode.h"

namespace tulvane::content {

namespace {

std::vector<std::string> Split(const std::string& text, const std::string& file, int line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // A comment is "#" on its own or before a blank; "#RRGGBB" is a colour.
        if (text[i] == '#' && (i + 1 == text.size() || text[i + 1] == ' ')) break;
        std::string word;
        // A quote opens only at the start of a word; inside an unquoted word it is an ordinary
        // character. "" gives an empty word, and text right after the closing quote starts a new
        // word.
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    word += text[i + 1];
                    i += 2;
                    continue;
                }
                if (text[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += text[i++];
            }
            if (!closed) throw ContentError(file, line, "", "a quote is not closed");
        } else {
            while (i < text.size() && text[i] != ' ') word += text[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::vector<SourceNode> SourceReader::Read(const std::string& text, const std::string& file) {
    std::vector<SourceNode> roots;
    // The open nodes, one per level.
    std::vector<SourceNode*> open;
    std::size_t start = 0;
    int line = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.find('\t') != std::string::npos)
            throw ContentError(file, line, "", "tabs are not allowed; indent with two spaces");
        const std::size_t indent = raw.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        SourceNode node;
        node.line = line;
        node.words = Split(raw, file, line);
        if (node.words.empty()) continue;
        // A line may go at most one level deeper than the one before it, so the first line with
        // words must not be indented.
        if (indent % 2 != 0 || indent / 2 > open.size())
            throw ContentError(file, line, "", "indentation is not a step of two spaces");
        // The stack is cut before the push because the push may move earlier siblings in memory,
        // and by then no pointer to them is left. With three nodes open, an indent of 4 keeps two
        // and the second becomes the parent.
        open.resize(indent / 2);
        std::vector<SourceNode>& siblings = open.empty() ? roots : open.back()->children;
        siblings.push_back(std::move(node));
        open.push_back(&siblings.back());
        if (end == text.size()) break;
    }
    return roots;
}

}  // namespace tulvane::content
