#pragma once

#include <memory>

#include "ui/nuf/GameTutorialPopup.h"

namespace tulvane {

class newUserFlow_SpeedGameTip;

// The tip on the speed game, offered when that game starts; its texts are authored.
class TutorialSpeedGamePopup : public GameTutorialPopup {
public:
    TutorialSpeedGamePopup();

    static bool CheckShow(Callback closeCallback = nullptr) {
        return GameTutorialPopup::CheckShow<TutorialSpeedGamePopup>(
            UserDataObject::BIT_TUTORIAL_SPEED_GAME, std::move(closeCallback));
    }

    const std::shared_ptr<newUserFlow_SpeedGameTip>& layout() const { return mLayout; }

private:
    explicit TutorialSpeedGamePopup(std::shared_ptr<newUserFlow_SpeedGameTip> layout);

    std::shared_ptr<newUserFlow_SpeedGameTip> mLayout;
};

}  // namespace tulvane
