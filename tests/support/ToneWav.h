#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace tulvane::testing {

// A mono 16-bit PCM WAV file of a 440 Hz tone, made here so that no sound file is kept
// with the tests.
inline std::string ToneWav(int milliseconds) {
    auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    constexpr std::uint32_t kRate = 22050;
    const std::uint32_t samples = kRate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::string data;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto sample = static_cast<std::int16_t>(
            std::lround(8000.0 * std::sin(2 * std::numbers::pi * 440 * t)));
        put(data, static_cast<std::uint16_t>(sample), 2);
    }
    std::string wav = "RIFF";
    put(wav, 36 + static_cast<std::uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);  // PCM
    put(wav, 1, 2);  // mono
    put(wav, kRate, 4);
    put(wav, kRate * 2, 4);
    put(wav, 2, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, static_cast<std::uint32_t>(data.size()), 4);
    return wav + data;
}

}  // namespace tulvane::testing
