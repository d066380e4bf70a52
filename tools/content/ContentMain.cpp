// Builds the packages of the sample content from their text sources:
//   tulvane-content OUT_FOLDER SOURCE...
//   tulvane-content --pages PAGE_PLAN FONT_FOLDER OUT_FOLDER SOURCE [SHARING_SOURCE...]
//   tulvane-content --fonts OUT_FOLDER FONT_LIST [TEXT_FILE...]
//   tulvane-content --sounds OUT_FOLDER SOUND_LIST
//   tulvane-content --catalogue OUT_FOLDER PICTURE_SOURCE ITEMS_XML VENDORS_XML
// Each source becomes one package folder under OUT_FOLDER. A source with a fault is
// reported with its file, line and symbol, and leaves no package. The bitmap fonts get
// every character beyond ASCII that the text files (data files, the string table,
// package sources) hold. A page plan says which pictures of a source share atlas pages,
// with the pages of the bitmap fonts (drawn before, into FONT_FOLDER) among them; the
// sharing sources' packages draw from the first one's pages and carry none of their own.
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "CatalogueMaker.h"
#include "ContentError.h"
#include "ContentTool.h"
#include "FontMaker.h"
#include "PagePlan.h"
#include "SoundMaker.h"

namespace {

bool ReadFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tulvane-content OUT_FOLDER SOURCE...\n";
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "--catalogue") {
        std::string source, error;
        if (argc != 6 || !ReadFile(argv[3], source)) {
            std::cerr << "usage: tulvane-content --catalogue OUT_FOLDER PICTURE_SOURCE ITEMS_XML "
                         "VENDORS_XML\n";
            return 2;
        }
        const bool ok = tulvane::content::CatalogueMaker::Make(source, argv[3], argv[4], argv[5],
                                                               argv[2], error);
        if (!ok) std::cerr << error << "\n";
        return ok ? 0 : 1;
    }
    if (mode == "--fonts" || mode == "--sounds") {
        std::string text, error;
        if (argc < 4 || (mode == "--sounds" && argc != 4) || !ReadFile(argv[3], text)) {
            std::cerr << "tulvane-content: cannot read the list\n";
            return 2;
        }
        std::string characters;
        for (int i = 4; i < argc; ++i) {
            std::string texts;
            if (!ReadFile(argv[i], texts)) {
                std::cerr << argv[i] << ": cannot read\n";
                return 1;
            }
            try {
                characters += tulvane::content::FontMaker::TextCharacters(texts, argv[i]);
            } catch (const tulvane::content::ContentError& e) {
                std::cerr << e.what() << "\n";
                return 1;
            }
        }
        const bool ok =
            mode == "--fonts"
                ? tulvane::content::FontMaker::MakeList(text, argv[3], argv[2], error, characters)
                : tulvane::content::SoundMaker::MakeList(text, argv[3], argv[2], error);
        if (!ok) std::cerr << error << "\n";
        return ok ? 0 : 1;
    }
    std::optional<tulvane::content::PagePlan> plan;
    int first = 2;
    const char* out = argv[1];
    if (mode == "--pages") {
        std::string text;
        if (argc < 6 || !ReadFile(argv[2], text)) {
            std::cerr << "usage: tulvane-content --pages PAGE_PLAN FONT_FOLDER OUT_FOLDER "
                         "SOURCE...\n";
            return 2;
        }
        try {
            plan = tulvane::content::PagePlan::Read(text, argv[2], argv[3]);
        } catch (const tulvane::content::ContentError& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        out = argv[4];
        first = 5;
    }
    if (plan) {
        // The first source owns the pages; the others' pictures go onto them.
        std::vector<tulvane::content::ContentTool::Source> sources;
        for (int i = first; i < argc; ++i) {
            sources.push_back({{}, argv[i]});
            if (!ReadFile(argv[i], sources.back().text)) {
                std::cerr << argv[i] << ": cannot read\n";
                return 1;
            }
        }
        std::string error;
        const bool ok = tulvane::content::ContentTool::BuildSharing(sources, out, error, &*plan);
        if (!ok) std::cerr << error << "\n";
        return ok ? 0 : 1;
    }
    int failures = 0;
    for (int i = first; i < argc; ++i) {
        std::string text, error;
        if (!ReadFile(argv[i], text)) {
            std::cerr << argv[i] << ": cannot read\n";
            ++failures;
            continue;
        }
        if (!tulvane::content::ContentTool::BuildSource(text, argv[i], out, error)) {
            std::cerr << error << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
