#pragma once

namespace tulvane {

// The runtime's memory figures for the profiler, in bytes.
class MemoryFigures {
public:
    virtual ~MemoryFigures() = default;
    // Memory that the process holds for itself alone.
    virtual double privateBytes() const = 0;
    // Memory that the program's data claims.
    virtual double inUseBytes() const = 0;
};

}  // namespace tulvane
