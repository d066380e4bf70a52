#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Diagnostics.h"

namespace tulvane::platform {

// Keeps every trace line for the test to read; the stack text is whatever the test
// sets (empty by default), so report texts are exact.
class CapturedDiagnostics final : public Diagnostics {
public:
    void trace(std::string_view line) override;
    std::string stackText(int) const override { return stack; }
    void breakIntoDebugger() override { ++breaks; }

    // Whether some line contains the text.
    bool contains(std::string_view text) const;
    void clear() { lines.clear(); }

    std::vector<std::string> lines;
    std::string stack;
    int breaks = 0;
    bool echo = false;  // also write lines to standard error
};

}  // namespace tulvane::platform
