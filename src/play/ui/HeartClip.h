#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/utils/functionUtil/Callback.h"
#include "orvex/ConvertedClip.h"

namespace tulvane {

// A hearts clip of the play layouts: frame 1 shows none, the labels "heart1InEnd" to
// "heart5InEnd" the frames on which one to five hearts stand complete.
class HeartClip {
public:
    static constexpr int MAX_HEARTS = 5;

    static std::string EndLabel(std::int32_t score) {
        return "heart" + std::to_string(score) + "InEnd";
    }
    // Plays from frame 1 up to the score's end label and stops there (calling back
    // then), or stops at that label at once. Stops and scripts an earlier play left on
    // the end labels go first.
    static void Play(orvex::ConvertedClip& clip, std::int32_t score, Callback callback = nullptr,
                     bool noAnim = false);
    // The score's end label at once; frame 1 for a score of 0 or less.
    static void Set(orvex::ConvertedClip& clip, std::int32_t score);
};

}  // namespace tulvane
