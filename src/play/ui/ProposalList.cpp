/*
 * Runs the category list, from filling its cells to ending the game. setup hands each cell a
 * category or nothing, update refreshes them all and remembers the category just left, and the
 * hearts wait until "in" calls inDone. Taps on cells are live only between onShow and hide. The
 * finish button ends the game through the controller, after a question if there is still something
 * to gain.
 */
#include "play/ui/ProposalList.h"

#include "play/PlayArbiter.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/PlayControllers.h"
#include "ui/GameUiManager.h"
#include "ui/popup/YesNoPopup.h"

namespace tulvane {

ProposalList::ProposalList() : ProposalList(std::make_shared<playui_ProposalList>(false, true)) {}

ProposalList::ProposalList(std::shared_ptr<playui_ProposalList> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ProposalListCenterCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    // The order matters: cell i takes the client's category i in setup.
    const std::shared_ptr<orvex::UnscaledButton> buttons[MAX_NUM_CATEGORIES] = {
        mLayout->mc0_ProposalListCenterCenterGroup_mcContent_mcAllQuests_btnQuest1,
        mLayout->mc0_ProposalListCenterCenterGroup_mcContent_mcAllQuests_btnQuest2,
        mLayout->mc0_ProposalListCenterCenterGroup_mcContent_mcAllQuests_btnQuest3,
        mLayout->mc0_ProposalListCenterCenterGroup_mcContent_mcAllQuests_btnQuest4};
    for (std::size_t i = 0; i < MAX_NUM_CATEGORIES; ++i)
        mElements[i] = std::make_unique<ProposalListElement>(buttons[i]);
    registerButton(mLayout->mc0_ProposalListBottomCenterGroup_mcContent_btnSubmitProposal,
                   Callback::Member(this, &ProposalList::onFinish));
}

ProposalList& ProposalList::Show() {
    return GameUiManager::Get().show<ProposalList>(GameUiManager::LAYER_HUD_BOTTOM);
}

void ProposalList::Hide() {
    Get().hide();
}

ProposalList& ProposalList::Get() {
    return GameUiManager::Get().getComponent<ProposalList>();
}

// The finish button sits in the bottom group, outside the base's animated content, so that group
// has to be sent to the same label by hand.
void ProposalList::playAnim(const std::string& animName, Callback callback, bool hide, bool loop) {
    AnimatedGpuUiComponent::playAnim(animName, std::move(callback), hide, loop);
    mLayout->mc0_ProposalListBottomCenterGroup_mcContent->seekAndPlay(animName);
}

void ProposalList::onShow() {
    playAnim("in", Callback::Member(this, &ProposalList::inDone));
    AnimatedGpuUiComponent::onShow();
    for (auto& element : mElements) element->onShow();
}

void ProposalList::hide() {
    // Cells stop listening before "out" starts, so a cell on its way off the screen cannot open a
    // shop.
    for (auto& element : mElements) element->onHide();
    playAnim("out", nullptr, true);
}

void ProposalList::setup() {
    const ProposalController* game = PlayControllers::Proposal();
    // A named empty list gives the reference below something that lives as long as it does when no
    // game is running.
    const std::vector<std::string> none;
    const std::vector<std::string>& categories = game ? game->client().categories : none;
    for (std::size_t i = 0; i < MAX_NUM_CATEGORIES; ++i) {
        mElements[i]->setup(i < categories.size() ? std::optional<std::string>(categories[i])
                                                  : std::nullopt);
    }
    // No category counts as just left on a fresh list, so the hearts appear without animation.
    update(std::nullopt);
}

void ProposalList::update(const std::optional<std::string>& recentCategory) {
    mRecentCategory = recentCategory;
    for (auto& element : mElements) element->update();
}

void ProposalList::inDone() {
    for (auto& element : mElements) element->inDone(mRecentCategory);
}

void ProposalList::onFinish() {
    const ProposalController* game = PlayControllers::Proposal();
    if (!game) return;
    // Looks the controller up again instead of capturing game: the popup may be answered much
    // later, when the game found above could be gone.
    auto finish = [] {
        if (ProposalController* running = PlayControllers::Proposal()) running->finish();
    };
    // Asks only if playing on could improve the result. With 2 proposals left and an imperfect
    // score the popup opens; with 0 left, or a perfect score, the game finishes at once. Answering
    // no has no callback, so play just continues.
    if (game->numProposals() > 0 && !game->isPerfect()) {
        YesNoPopup::Show(CONFIRM_TITLE, CONFIRM_TEXT, Callback::Keyed(this, finish), nullptr,
                         CONFIRM_YES, CONFIRM_NO);
        return;
    }
    finish();
}

}  // namespace tulvane
