#pragma once

#include <string>

#include "PagePlan.h"

namespace tulvane::content {

// One source to one package: read, built, exported, packed and written under the
// output folder. A fault anywhere takes away what an earlier build wrote for the
// package and is returned in `error` (file, line and symbol first). A page plan, when
// given, says which pictures share atlas pages.
class ContentTool {
public:
    ContentTool() = delete;

    static bool BuildSource(const std::string& text, const std::string& file,
                            const std::string& outFolder, std::string& error,
                            const PagePlan* plan = nullptr);
};

}  // namespace tulvane::content
