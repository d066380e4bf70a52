/*
 * Draws for play come from a generator seeded once by the operating system, while SecureRandom
 * asks the system again at each draw.
 */
#include "platform/runtime/RandomSource.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace tulvane::platform {

SystemRandom::SystemRandom() {
    std::uint64_t seed = 0;
    SecureRandom::Fill(&seed, sizeof seed);
    engine_.seed(seed);
}

double SystemRandom::next() {
    // 53 random bits scaled into [0, 1).
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

void SecureRandom::Fill(void* buffer, std::size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    // getrandom may give fewer bytes than asked, or stop for a signal, so the loop goes on until
    // the buffer is full.
    while (size > 0) {
        ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system random source failed");
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::uint32_t SecureRandom::Below(std::uint32_t bound) {
    if (bound == 0) throw std::invalid_argument("SecureRandom::Below needs a bound above 0");
    // The largest multiple of `bound` that fits; draws from there up would favour the low results
    // and are drawn again. For 10 it is 4294967290, so the top six values are rejected.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t r;
        Fill(&r, sizeof r);
        if (r < limit) return r % bound;
    }
}

}  // namespace tulvane::platform
