#pragma once

#include <string>

namespace tulvane::content {

// Short sounds made from a list, one per line: NAME SHAPE HZ MS, where the shape is
// "click" (a tone that falls away at once), "tone" (a tone with soft ends) or "tune"
// (the tone and its fifth in turn, for a loop). Each is written as "<NAME>.wav":
// 16-bit mono at 22050 samples a second.
class SoundMaker {
public:
    SoundMaker() = delete;

    static std::string Wave(const std::string& shape, double hz, int milliseconds);
    static bool MakeList(const std::string& text, const std::string& file,
                         const std::string& outFolder, std::string& error);
};

}  // namespace tulvane::content
