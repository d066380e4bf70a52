#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/graphics/ui_mobile/LevelUpBar.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "platform/runtime/Signal.h"
#include "play/PlayRewardData.h"

namespace tulvane {

class playui_GameResult;

// The popup that ends every visit: success or failure, the hearts of the score, a gift
// to open, the xp counted on the xp bar across level-ups, the reward points, and at
// last Close, which ends the visit. Its stages are the labelled segments of its content
// clip, each started by the end of the one before; the gift stage waits for a tap.
class PlayResult : public AnimatedGpuUiComponent {
public:
    static constexpr double XP_TIME = 2;

    PlayResult();
    ~PlayResult() override;

    // On the popup layer, set up with the visit's rewards. The player's level and xp
    // are read now, before the rewards are added.
    static PlayResult& Show(const PlayRewardData& rewardData);
    // The same as Close.
    static void Hide();
    static PlayResult& Get();

    // Close: off the screen at once, without an out animation, and the visit ends.
    void hide();
    void setup(const PlayRewardData& rewardData);
    void onHide() override;
    void dispose() override;

    const std::shared_ptr<playui_GameResult>& layout() const { return mLayout; }
    // Whether the gift waits for its tap.
    bool giftWaiting() const { return mGiftHook.has_value(); }

private:
    explicit PlayResult(std::shared_ptr<playui_GameResult> layout);

    void startAnims();
    void resultInDone();
    void heartsDone();
    void giftInDone();
    void giftDone();
    void startShowingRewards();
    void levelUpBarDone();
    void onChangeXp(std::int32_t currentXp, std::int32_t currentLevel, std::int32_t xpEarned);
    void onLevelUp(std::int32_t newLevel);
    void onShare() {}
    void unhookGift();

    std::shared_ptr<playui_GameResult> mLayout;
    std::unique_ptr<LevelUpBar> mLevelUpBar;
    std::optional<PlayRewardData> mRewardData;
    std::optional<platform::Signal<>::Id> mGiftHook;
};

}  // namespace tulvane
