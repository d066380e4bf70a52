#pragma once

#include <string_view>

#include "framework/profile/MemoryFigures.h"

namespace tulvane {

// The process's own figures from /proc/self/statm: private memory is the resident
// pages that no other process shares, memory in use the data and stack pages. Both
// read 0 where the file cannot be read.
class ProcessMemoryFigures final : public MemoryFigures {
public:
    double privateBytes() const override;
    double inUseBytes() const override;

    struct Figures {
        double privateBytes = 0;
        double inUseBytes = 0;
    };
    // The figures of one statm line ("size resident shared text lib data dt", in pages).
    static Figures Parse(std::string_view statm, long pageSize);

private:
    static Figures Read();
};

}  // namespace tulvane
