#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class playui_PlayHud;

// The heads-up display of a visit: the mini-game's icon, the proposals left (proposal
// game) or the clock and the round (speed game), and the button of the pause menu.
class PlayHud : public AnimatedGpuUiComponent {
public:
    static inline const std::string TYPE_PROPOSAL = "proposal";
    static inline const std::string TYPE_SPEED = "speed";

    PlayHud();
    ~PlayHud() override;

    static PlayHud& Show();
    static void Hide();
    static PlayHud& Get();

    void onShow() override;
    // The side groups play the same label as the centre.
    void playAnim(const std::string& animName, Callback callback = nullptr, bool hide = false,
                  bool loop = false) override;
    void hide();

    // The proposals left in the running proposal game; rolls when one was spent.
    void updateProposals(bool start = false);
    // The clock in whole seconds (0 or more) and the round of the speed game; the clock
    // ticks once per change of its value.
    void updateSpeed(std::int32_t roundNumber, std::int32_t timeRemaining, bool start = false);

    const std::shared_ptr<playui_PlayHud>& layout() const { return mLayout; }
    std::int32_t shownProposals() const { return mShownProposals; }
    std::int32_t shownTime() const { return mShownTime; }

    // "Round 2 of 3".
    static std::string RoundText(std::int32_t roundNumber, std::int32_t rounds);

private:
    explicit PlayHud(std::shared_ptr<playui_PlayHud> layout);
    void onMenu();
    static std::int32_t ProposalsLeft();
    static std::int32_t Rounds();

    std::shared_ptr<playui_PlayHud> mLayout;
    std::int32_t mShownProposals = 0;
    std::int32_t mShownTime = 0;
};

}  // namespace tulvane
