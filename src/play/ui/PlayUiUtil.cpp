/*
 * Plays a hearts clip up to the label of a score, or sets it there at once.
 */
#include "play/ui/PlayUiUtil.h"

#include <string>

namespace tulvane {

std::string PlayUiUtil::HeartLabel(std::int32_t score) {
    return "heart" + std::to_string(score) + "InEnd";
}

void PlayUiUtil::PlayHeartAnim(const std::shared_ptr<orvex::ConvertedClip>& asset,
                               std::int32_t score, Callback callback, bool noAnim) {
    if (!asset) return;
    const std::string label = HeartLabel(score);
    if (noAnim) {
        // The callback is not called on this path, so no caller may wait for it.
        asset->seekAndStop(label);
        return;
    }
    // An earlier use may have left its stop and its callback on another score.
    for (std::int32_t hearts = 1; hearts <= 5; ++hearts) {
        asset->removeStopFrame(HeartLabel(hearts));
        asset->clearAllFrameScripts(HeartLabel(hearts));
    }
    asset->addStopFrame(label);
    // Sits on the same label as the stop, so it runs as the hearts come to rest.
    if (callback) asset->addFrameScript(label, std::move(callback));
    asset->seekAndPlay(1);
}

}  // namespace tulvane
