#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tulvane::content {

// Everything one package is made of, ready to be written: the clip data of each symbol,
// each atlas (its key, its description naming the key as its image path, its picture
// as PNG bytes), the pictures shipped as files of their own, and for each symbol the
// fields of its generated layout class (mapped name and kind, sorted by name).
struct PackageParts {
    struct Symbol {
        std::string name;
        std::string clipData;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    struct Atlas {
        std::string key;
        std::string xml;
        std::string png;
    };
    struct Picture {
        std::string path;  // below the package's folder
        std::string png;
    };

    std::string key;
    std::vector<Symbol> symbols;
    std::vector<Atlas> atlases;
    std::vector<Picture> pictures;
};

}  // namespace tulvane::content
