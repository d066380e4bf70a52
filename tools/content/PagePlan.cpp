/*
 * Reads a page plan, in which each screen lists the symbols it shows and, on lines below it, the
 * font pages it uses. Read loads the page pictures from the font folder while it parses, so a page
 * that cannot be read is reported at its line of the plan. screenNames() then flattens each screen
 * into one list of names for the packer.
 */
#include "PagePlan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ContentError.h"
#include "SourceNode.h"

namespace tulvane::content {

namespace {

// A page is a file of the font folder itself: no path may lead out of it.
bool PlainPageFile(const std::string& name) {
    // The size test rules out a bare ".png". Path separators are outside the allowed characters,
    // so a name stays within one folder.
    return name.size() > 4 && name[0] != '.' && name.ends_with(".png") &&
           name.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
               std::string::npos;
}

std::shared_ptr<platform::display::PixelData> ReadPage(const std::filesystem::path& path,
                                                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    auto pixels = platform::display::PixelData::DecodePng(
        reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), error);
    // The decoder may fail without giving a reason, and Read passes `error` on as the whole
    // message, so it must not be empty.
    if (!pixels && error.empty()) error = path.string() + " is no PNG image";
    return pixels;
}

}  // namespace

PagePlan PagePlan::Read(const std::string& text, const std::string& file,
                        const std::string& fontFolder) {
    PagePlan plan;
    plan.file = file;
    for (const SourceNode& node : SourceReader::Read(text, file)) {
        if (node.keyword() != "screen" || node.words.size() < 3)
            throw ContentError(file, node.line, "", "a plan line is screen NAME SYMBOL...");
        // Word 1 is the name and the symbols start at word 2; the size test above makes sure there
        // is at least one.
        Screen screen{node.words[1], {node.words.begin() + 2, node.words.end()}, {}, node.line};
        for (const SourceNode& line : node.children) {
            if (line.keyword() != "fonts" || line.words.size() < 2)
                throw ContentError(file, line.line, "", "below a screen: fonts PAGE_FILE...");
            for (std::size_t i = 1; i < line.words.size(); ++i) {
                const std::string& page = line.words[i];
                if (!PlainPageFile(page))
                    throw ContentError(file, line.line, "",
                                       "\"" + page + "\" is no page file of the font folder");
                screen.fontPages.push_back(page);
                // A page used by several screens is listed in each of them but decoded and kept
                // once, with the line that named it first.
                const bool known = std::any_of(plan.fontPages.begin(), plan.fontPages.end(),
                                               [&](const FontPage& p) { return p.file == page; });
                if (known) continue;
                std::string error;
                auto pixels = ReadPage(std::filesystem::path(fontFolder) / page, error);
                if (!pixels) throw ContentError(file, line.line, "", error);
                plan.fontPages.push_back(FontPage{page, std::move(pixels), line.line});
            }
        }
        plan.screens.push_back(std::move(screen));
    }
    return plan;
}

// One list per screen, in plan order, symbols before page files: a screen showing Menu and Title
// with the page Body_12.png gives Menu, Title, Body_12.png.
orvex::TexturePacker::ScreenNames PagePlan::screenNames() const {
    orvex::TexturePacker::ScreenNames names;
    for (const Screen& s : screens) {
        names.push_back(s.symbols);
        names.back().insert(names.back().end(), s.fontPages.begin(), s.fontPages.end());
    }
    return names;
}

}  // namespace tulvane::content
