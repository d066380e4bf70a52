/*
 * Stores trace lines in call order and looks for text within single lines.
 */
#include "platform/fake/CapturedDiagnostics.h"

#include <cstdio>

namespace tulvane::platform {

void CapturedDiagnostics::trace(std::string_view line) {
    lines.emplace_back(line);
    // The precision limits the print, because a view need not be null-terminated.
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool CapturedDiagnostics::contains(std::string_view text) const {
    for (const auto& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace tulvane::platform
