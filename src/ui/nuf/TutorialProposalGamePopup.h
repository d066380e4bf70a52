#pragma once

#include <memory>

#include "ui/nuf/GameTutorialPopup.h"

namespace tulvane {

class newUserFlow_ProposalGameTip;

// The tip on the proposal game, offered when that game starts; its texts are authored.
class TutorialProposalGamePopup : public GameTutorialPopup {
public:
    TutorialProposalGamePopup();

    static bool CheckShow(Callback closeCallback = nullptr) {
        return GameTutorialPopup::CheckShow<TutorialProposalGamePopup>(
            UserDataObject::BIT_TUTORIAL_PROPOSAL_GAME, std::move(closeCallback));
    }

    const std::shared_ptr<newUserFlow_ProposalGameTip>& layout() const { return mLayout; }

private:
    explicit TutorialProposalGamePopup(std::shared_ptr<newUserFlow_ProposalGameTip> layout);

    std::shared_ptr<newUserFlow_ProposalGameTip> mLayout;
};

}  // namespace tulvane
