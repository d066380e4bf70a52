/*
 * Serves queued draws as given, and they leave the generated sequence where it was.
 */
#include "platform/fake/ScriptedRandom.h"

namespace tulvane::platform {

double ScriptedRandom::next() {
    ++taken_;
    if (!queued_.empty()) {
        double d = queued_.front();
        queued_.pop_front();
        return d;
    }
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps 53 bits and scales them into 0 up to, but not including, 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace tulvane::platform
