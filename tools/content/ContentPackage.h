#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SourceNode.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/PixelData.h"

namespace tulvane::content {

// What one source describes, read and checked: the package's key, export scale and
// frame rate, its symbols (those it exports, in source order) built on the runtime
// display list, and the pictures it draws.
struct ContentPackage {
    std::string file;
    std::string key;  // "ui_stf"
    double scale = 1;
    int fps = 24;
    struct Symbol {
        std::string name;
        std::shared_ptr<platform::display::DisplayNode> clip;
        int line = 0;  // of its symbol line
    };
    std::vector<Symbol> symbols;
    // Pictures drawn from their descriptions, shipped as image files of their own too.
    std::map<std::string, std::shared_ptr<platform::display::PixelData>> pictures;
    // The pictures marked "ship": name and path of the file.
    std::vector<std::pair<std::string, std::string>> shippedPictures;
};

}  // namespace tulvane::content
