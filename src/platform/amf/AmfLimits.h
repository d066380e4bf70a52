#pragma once

#include <cstddef>

namespace tulvane::platform::amf {

// Bounds on what the decoder accepts from outside. References let a small input stand
// for a large value, so the values and text bytes produced are counted as well as the
// input itself.
struct AmfLimits {
    std::size_t maxInputBytes = std::size_t{16} << 20;
    // Arrays and objects nested inside one another, the outermost counting 1.
    std::size_t maxDepth = 64;
    // Every value produced, members and elements included.
    std::size_t maxValues = std::size_t{1} << 20;
    // Bytes of every text, member name and byte array produced.
    std::size_t maxTextBytes = std::size_t{64} << 20;
    // The values and the text bytes produced may each be at most this many times the
    // input's size (0: only the bounds above). Without references neither can exceed
    // the input's size, so this bounds what references make of a small input.
    std::size_t maxExpansion = 0;
};

}  // namespace tulvane::platform::amf
