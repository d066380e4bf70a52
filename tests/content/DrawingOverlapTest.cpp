// The drawings of every content source: a path is filled even-odd, so two closed parts
// of one path that overlap leave a hole where they meet. Parts meant to be one solid
// figure (the circles and point of a heart, the tiers of a cake) must each start a path
// of their own with a fill line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "SourceNode.h"

namespace {

using tulvane::content::SourceNode;

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const {
        const double e = 0.01;
        return left < o.right - e && o.left < right - e && top < o.bottom - e && o.top < bottom - e;
    }
};

double Number(const SourceNode& line, std::size_t i) {
    return std::stod(line.words.at(i));
}

// The box of a closed part drawn by one line, or none for any other line.
std::optional<Box> ShapeBox(const SourceNode& line) {
    const std::string& k = line.keyword();
    if (k == "rect" || k == "roundrect" || k == "ellipse") {
        const double x = Number(line, 1), y = Number(line, 2);
        return Box{x, y, x + Number(line, 3), y + Number(line, 4)};
    }
    if (k == "circle") {
        const double x = Number(line, 1), y = Number(line, 2), r = Number(line, 3);
        return Box{x - r, y - r, x + r, y + r};
    }
    return std::nullopt;
}

// The drawing lines below one node, path by path: the lines of closed parts that overlap
// an earlier part of the same filled path. A path runs from a fill line to the next
// change of fill or line style.
struct PathWalk {
    std::vector<Box> path;
    bool filled = false;
    std::optional<std::pair<int, Box>> outline;  // a move ... end figure being drawn
    int corners = 0;  // of the outline; a single stroke of two encloses nothing
    std::vector<int> faults;

    void add(int line, const Box& box) {
        if (!filled) return;
        if (std::any_of(path.begin(), path.end(), [&](const Box& b) { return b.overlaps(box); }))
            faults.push_back(line);
        path.push_back(box);
    }
    void closeOutline() {
        if (outline && corners > 2) add(outline->first, outline->second);
        outline.reset();
    }
    void line(const SourceNode& l) {
        const std::string& k = l.keyword();
        if (auto box = ShapeBox(l)) {
            closeOutline();
            add(l.line, *box);
        } else if (k == "move") {
            closeOutline();
            const double x = Number(l, 1), y = Number(l, 2);
            outline = {l.line, Box{x, y, x, y}};
            corners = 1;
        } else if ((k == "lineto" || k == "curve") && outline) {
            corners += k == "curve" ? 2 : 1;
            for (std::size_t i = 1; i + 1 < l.words.size(); i += 2) {
                Box& b = outline->second;
                b.left = std::min(b.left, Number(l, i));
                b.right = std::max(b.right, Number(l, i));
                b.top = std::min(b.top, Number(l, i + 1));
                b.bottom = std::max(b.bottom, Number(l, i + 1));
            }
        } else if (k == "end") {
            closeOutline();
            filled = false;
        } else if (k == "fill" || k == "gradient" || k == "line") {
            closeOutline();
            path.clear();
            // A line style after a fill keeps filling.
            filled = k != "line" || filled;
        }
    }
};

void Walk(const SourceNode& node, const std::string& file, std::vector<std::string>& faults) {
    PathWalk walk;
    for (const SourceNode& child : node.children) walk.line(child);
    walk.closeOutline();
    for (int line : walk.faults)
        faults.push_back(file + ":" + std::to_string(line) + " overlaps an earlier part");
    for (const SourceNode& child : node.children) Walk(child, file, faults);
}

TEST(Drawings, NoTwoPartsOfOneFilledPathOverlap) {
    namespace fs = std::filesystem;
    int sources = 0;
    std::vector<std::string> faults;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TULVANE_SOURCE_DIR) / "content")) {
        if (entry.path().extension() != ".clips") continue;
        ++sources;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::string file = entry.path().filename().string();
        SourceNode root;
        root.children = tulvane::content::SourceReader::Read(text, file);
        Walk(root, file, faults);
    }
    EXPECT_GE(sources, 10);
    for (const auto& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
