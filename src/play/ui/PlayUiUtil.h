#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/utils/functionUtil/Callback.h"
#include "orvex/ConvertedClip.h"

namespace tulvane {

// Helpers of the play screens.
class PlayUiUtil {
public:
    PlayUiUtil() = delete;

    // Shows `score` hearts on a hearts clip (labels "heart1InEnd" to "heart5InEnd"):
    // filled in one after another from no hearts, with the callback once they stand,
    // or set at once. A score without a label (0) shows no hearts.
    static void PlayHeartAnim(const std::shared_ptr<orvex::ConvertedClip>& asset,
                              std::int32_t score, Callback callback = nullptr, bool noAnim = false);
    static std::string HeartLabel(std::int32_t score);
};

}  // namespace tulvane
