#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvex/export/TexturePacker.h"
#include "platform/display/PixelData.h"

namespace tulvane::content {

// Which pictures of a package show together, so that the packer keeps them on one
// atlas page: the package's screens, busiest first, each with the symbols one frame
// of it shows and the bitmap-font pages its labels draw from. The font pages are
// packed into the package's atlases too, as regions named after their files, where
// the font registry finds them.
//
// The plan's language (a content source's lines):
//   screen NAME SYMBOL...
//     fonts PAGE_FILE...     pages of the bitmap-font folder ("DejaVuSans_22.png")
struct PagePlan {
    struct FontPage {
        std::string file;
        std::shared_ptr<platform::display::PixelData> pixels;
        int line = 0;
    };
    struct Screen {
        std::string name;
        std::vector<std::string> symbols;
        std::vector<std::string> fontPages;
        int line = 0;
    };

    std::string file;
    std::vector<Screen> screens;
    std::vector<FontPage> fontPages;  // each page once, in the order first named

    // Reads the plan and the font pages it names from `fontFolder`. Throws ContentError
    // for a fault in the plan or a page that does not read.
    static PagePlan Read(const std::string& text, const std::string& file,
                         const std::string& fontFolder);
    // What each screen shows, by name, as the packer takes it.
    orvex::TexturePacker::ScreenNames screenNames() const;
};

}  // namespace tulvane::content
