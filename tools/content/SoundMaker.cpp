/*
 * Synthesises short sounds from a text list and writes each as a WAV file. MakeList checks a line,
 * hands its shape, pitch and length to Wave, and streams the returned bytes to disk before reading
 * the next line, so files of earlier lines stay when a later one is refused. A ContentError ends
 * the run and comes back as the error text with false; other exceptions pass through to the
 * caller.
 */
#include "SoundMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "ContentError.h"
#include "SourceNode.h"

namespace tulvane::content {

namespace {

constexpr int kRate = 22050;

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

std::string SoundMaker::Wave(const std::string& shape, double hz, int milliseconds) {
    // With 0 milliseconds the count is 0, the loop never divides by it, and a header with no
    // samples is returned.
    const int count = kRate * milliseconds / 1000;
    std::string data;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate, u = double(i) / count;
        double f = hz, level;
        if (shape == "click") {
            level = std::exp(-t * 60);
        } else {
            // The level climbs from 0 to full over the first twentieth of the sound and falls
            // likewise over the last, so neither end clicks.
            level = std::min({1.0, u * 20, (1 - u) * 20});
            // The pitch changes every quarter second: 440 Hz, then 660, then 440 again.
            if (shape == "tune" && static_cast<int>(t * 4) % 2 == 1) f = hz * 1.5;
        }
        // The factor 0.4 keeps the peak near 13107, well inside 16 bits.
        const double v = 0.4 * level * std::sin(2 * std::numbers::pi * f * t);
        Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
    std::string out = "RIFF";
    // The size counts what follows this field: 4 bytes "WAVE", 24 of format chunk and 8 of data
    // header, then the samples.
    Put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

bool SoundMaker::MakeList(const std::string& text, const std::string& file,
                          const std::string& outFolder, std::string& error) {
    try {
        for (const SourceNode& line : SourceReader::Read(text, file)) {
            const auto& w = line.words;
            if (w.size() != 4 || (w[1] != "click" && w[1] != "tone" && w[1] != "tune") ||
                w[2].find_first_not_of("0123456789") != std::string::npos ||
                w[3].find_first_not_of("0123456789") != std::string::npos || w[2].empty() ||
                w[3].empty() || w[3].size() > 6)
                throw ContentError(file, line.line, "",
                                   "a sound line is NAME click|tone|tune HZ MS");
            if (w[0].find_first_of("/\\") != std::string::npos || w[0][0] == '.')
                throw ContentError(file, line.line, "", "a sound name names no folder");
            std::filesystem::create_directories(outFolder);
            std::ofstream(std::filesystem::path(outFolder) / (w[0] + ".wav"), std::ios::binary)
                << Wave(w[1], std::stod(w[2]), std::stoi(w[3]));
        }
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace tulvane::content
