#pragma once

#include <string>
#include <vector>

#include "PagePlan.h"

namespace tulvane::content {

// One source to one package: read, built, exported, packed and written under the
// output folder. A fault anywhere takes away what an earlier build wrote for the
// package and is returned in `error` (file, line and symbol first). A page plan, when
// given, says which pictures share atlas pages.
class ContentTool {
public:
    struct Source {
        std::string text;
        std::string file;
    };

    ContentTool() = delete;

    static bool BuildSource(const std::string& text, const std::string& file,
                            const std::string& outFolder, std::string& error,
                            const PagePlan* plan = nullptr);
    // The first source's package and those whose pictures go onto its atlas pages
    // (PackageBuilder::BuildSharing), built together: all of them or, after a fault in
    // any, none.
    static bool BuildSharing(const std::vector<Source>& sources, const std::string& outFolder,
                             std::string& error, const PagePlan* plan = nullptr);
};

}  // namespace tulvane::content
