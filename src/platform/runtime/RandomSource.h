#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace tulvane::platform {

// Uniform reals in [0, 1): the source of every draw of play.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    double next() override;

private:
    std::mt19937_64 engine_;
};

// The operating system's random bytes, for codes and masks that protect data.
class SecureRandom {
public:
    static void Fill(void* buffer, std::size_t size);
    // A uniform integer in [0, bound) without modulo bias; a bound of 0 throws
    // std::invalid_argument (the range is empty).
    static std::uint32_t Below(std::uint32_t bound);
};

}  // namespace tulvane::platform
