#pragma once

#include <memory>

#include "ui/nuf/GameTutorialPopup.h"

namespace tulvane {

class newUserFlow_WalkInsTip;

// The tip on walk-in clients, offered by the story map once they are open.
class TutorialWalkInsPopup : public GameTutorialPopup {
public:
    TutorialWalkInsPopup();

    static bool CheckShow(Callback closeCallback = nullptr) {
        return GameTutorialPopup::CheckShow<TutorialWalkInsPopup>(
            UserDataObject::BIT_TUTORIAL_WALKINS, std::move(closeCallback));
    }

    const std::shared_ptr<newUserFlow_WalkInsTip>& layout() const { return mLayout; }

private:
    explicit TutorialWalkInsPopup(std::shared_ptr<newUserFlow_WalkInsTip> layout);

    std::shared_ptr<newUserFlow_WalkInsTip> mLayout;
};

}  // namespace tulvane
