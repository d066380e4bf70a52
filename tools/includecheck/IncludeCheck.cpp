/*
 * Checks the quoted includes and declared targets of a source tree against layer rules and reports
 * each breach as a line of text. ParseAreas turns the areas text into records, which the
 * constructor stores and run walks in their order, testing first an area's declarations and then
 * its files. For a file, each include is resolved to a path below the root, the path to its owning
 * area, and the two areas' folders to layers. Areas are told apart by their address inside areas_,
 * so that vector must not change while a check runs.
 */
#include "includecheck/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tulvane::tools {

namespace fs = std::filesystem;

namespace {

// Quoted includes are looked up in these folders, as the build's include paths are.
const char* const kIncludeRoots[] = {"src", "tools", "tests"};

// compare stops at the end of a shorter text, so "src" tested against "src/platform/" is simply
// unequal and nothing throws.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsSource(const fs::path& file) {
    const auto ext = file.extension();
    return ext == ".h" || ext == ".cpp";
}

// Empty parts are dropped, so "a  b" with two spaces gives just "a" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// The name of a `#include "name"` line; empty for any other line.
std::string QuotedInclude(const std::string& line) {
    // Blanks may stand before the # and on both sides of the word: `  # include "a/b.h"` gives
    // a/b.h. An include in angle brackets fails the quote test and gives an empty name.
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return {};
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return {};
    return line.substr(at + 1, end - at - 1);
}

}  // namespace

std::vector<IncludeCheck::Area> IncludeCheck::ParseAreas(const std::string& text) {
    std::vector<Area> areas;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto first = line.find('\t');
        // Without a first tab the search is skipped, because npos + 1 would wrap to 0 and start
        // again at the line's beginning.
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        Area area;
        area.folder = line.substr(0, first);
        if (first != std::string::npos) {
            // For "src/a<TAB>lib<TAB>x y" the tabs are at 5 and 9, so the target is the 3
            // characters from 6, "lib". Without a second tab it runs to the end of the line.
            area.target = line.substr(
                first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        }
        // A line with no tab at all also ends here, as its target was never set.
        if (area.target.empty()) throw std::runtime_error("area line without a target: " + line);
        if (second != std::string::npos) area.declared = Split(line.substr(second + 1), ' ');
        areas.push_back(std::move(area));
    }
    return areas;
}

IncludeCheck::IncludeCheck(fs::path root, std::vector<Area> areas)
    : root_(std::move(root)), areas_(std::move(areas)) {}

// The longest matching folder wins, so with areas src/a and src/a/b the file src/a/b/c.h belongs
// to src/a/b. The added "/" keeps src/a from claiming src/ab/c.h. Null means that no area holds
// the path.
const IncludeCheck::Area* IncludeCheck::ownerOf(const std::string& relativePath) const {
    const Area* owner = nullptr;
    for (const Area& area : areas_) {
        if (!StartsWith(relativePath, area.folder + "/")) continue;
        if (!owner || area.folder.size() > owner->folder.size()) owner = &area;
    }
    return owner;
}

const IncludeCheck::Area* IncludeCheck::areaByTarget(const std::string& target) const {
    for (const Area& area : areas_) {
        if (area.target == target) return &area;
    }
    return nullptr;
}

// Takes an area's folder, not a file path, which is why src/orvex is also matched without a slash.
// A folder that fits no prefix counts as game code.
IncludeCheck::Layer IncludeCheck::LayerOf(const std::string& folder) {
    if (StartsWith(folder, "src/platform/")) return Layer::Platform;
    // The clip library sits at the root of the tree but is framework, not game code.
    if (StartsWith(folder, "src/framework/") || StartsWith(folder, "src/orvex/") ||
        folder == "src/orvex")
        return Layer::Framework;
    if (StartsWith(folder, "tools/")) return Layer::Tool;
    if (StartsWith(folder, "tests/")) return Layer::TestSupport;
    return Layer::Game;
}

// A tool may not include another tool. Its own headers never get this far, since checkFile passes
// over includes within one area first.
bool IncludeCheck::MayInclude(Layer from, Layer to) {
    switch (from) {
        case Layer::Platform:
            return to == Layer::Platform;
        case Layer::Framework:
        case Layer::Tool:
            return to == Layer::Platform || to == Layer::Framework;
        case Layer::Game:
            return to != Layer::Tool && to != Layer::TestSupport;
        case Layer::TestSupport:
            return true;
    }
    return false;
}

const char* IncludeCheck::NameOf(Layer layer) {
    switch (layer) {
        case Layer::Platform:
            return "the platform layer";
        case Layer::Framework:
            return "the framework";
        case Layer::Tool:
            return "a tool";
        case Layer::Game:
            return "the game";
        case Layer::TestSupport:
            return "test support";
    }
    return "?";
}

// Looks beside the including file first and then below src, tools and tests in that order; the
// first hit wins. The result is relative to the root with "/" separators, the form ownerOf
// compares with area folders. Empty when the name is found nowhere.
std::string IncludeCheck::resolve(const fs::path& includer, const std::string& include) const {
    const fs::path beside = includer.parent_path() / include;
    if (fs::is_regular_file(beside))
        return fs::relative(beside, root_).lexically_normal().generic_string();
    for (const char* base : kIncludeRoots) {
        const fs::path candidate = root_ / base / include;
        if (fs::is_regular_file(candidate)) {
            return fs::relative(candidate, root_).lexically_normal().generic_string();
        }
    }
    return {};
}

void IncludeCheck::checkFile(const Area& area, const fs::path& file,
                             std::vector<std::string>& problems) const {
    const std::string where = fs::relative(file, root_).generic_string();
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string include = QuotedInclude(line);
        if (include.empty()) continue;
        const std::string included = resolve(file, include);
        const Area* owner = included.empty() ? nullptr : ownerOf(included);
        // Headers that were not found or lie in no area are outside the rules, and an area may
        // include its own.
        if (!owner || owner == &area) continue;
        const std::string at = where + ":" + std::to_string(number) + ": ";
        const Layer from = LayerOf(area.folder), to = LayerOf(owner->folder);
        if (!MayInclude(from, to)) {
            problems.push_back(at + NameOf(from) + " includes " + NameOf(to) + " (" + include +
                               ")");
            // A breach of the layers is reported alone; declaring the target would not make such
            // an include legal.
            continue;
        }
        const auto& declared = area.declared;
        // Only the area's own list counts: a target reached through another declared target must
        // still be declared here.
        if (std::find(declared.begin(), declared.end(), owner->target) == declared.end()) {
            problems.push_back(at + area.target + " includes " + include + " of " + owner->target +
                               ", which it does not declare");
        }
    }
}

// Finds forbidden dependencies even when no file includes anything from them yet. A declared name
// that is no area's target has no layer to test and is passed over.
void IncludeCheck::checkDeclarations(const Area& area, std::vector<std::string>& problems) const {
    for (const std::string& target : area.declared) {
        const Area* dep = areaByTarget(target);
        if (!dep) continue;
        const Layer from = LayerOf(area.folder), to = LayerOf(dep->folder);
        if (!MayInclude(from, to)) {
            problems.push_back(area.folder + ": " + area.target + " (" + NameOf(from) +
                               ") declares " + target + " (" + NameOf(to) + ")");
        }
    }
}

std::vector<std::string> IncludeCheck::run() const {
    std::vector<std::string> problems;
    for (const Area& area : areas_) {
        checkDeclarations(area, problems);
        const fs::path folder = root_ / area.folder;
        // Iterating a missing folder would throw and end the whole run, so it becomes a problem
        // line and the next area follows.
        if (!fs::is_directory(folder)) {
            problems.push_back(area.folder + ": no such folder for " + area.target);
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            const std::string relative = fs::relative(entry.path(), root_).generic_string();
            // The walk also enters areas nested in this folder; their files are left to them, so
            // each file is checked once, under its closest area.
            if (ownerOf(relative) == &area) files.push_back(entry.path());
        }
        // Directory iteration has no fixed order; sorting keeps the report the same from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) checkFile(area, file, problems);
    }
    return problems;
}

}  // namespace tulvane::tools
