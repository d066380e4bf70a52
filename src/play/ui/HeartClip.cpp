/*
 * Brings a hearts clip to a score, animated or at once; Set handles zero and leaves the rest to
 * Play.
 */
#include "play/ui/HeartClip.h"

#include <algorithm>

namespace tulvane {

void HeartClip::Play(orvex::ConvertedClip& clip, std::int32_t score, Callback callback,
                     bool noAnim) {
    // The clamp keeps the label within those that exist: 0 gives "heart1InEnd" and 7 gives
    // "heart5InEnd".
    const std::string end = EndLabel(std::clamp(score, 1, MAX_HEARTS));
    if (noAnim) {
        clip.seekAndStop(end);
        return;
    }
    // A stop left at "heart3InEnd" would halt a later play for five hearts at three.
    for (int n = 1; n <= MAX_HEARTS; ++n) {
        clip.removeStopFrame(EndLabel(n));
        clip.clearAllFrameScripts(EndLabel(n));
    }
    clip.addStopFrame(end);
    if (callback) clip.addFrameScript(end, std::move(callback));
    clip.seekAndPlay(1);
}

void HeartClip::Set(orvex::ConvertedClip& clip, std::int32_t score) {
    if (score <= 0) {
        clip.seekAndStop(1);
        return;
    }
    Play(clip, score, nullptr, true);
}

}  // namespace tulvane
