/*
 * Shows the wishes of one category in three fixed slots. setup asks the running game for the
 * category's wishes and lays them out, and update then tells each slot whether its wish is known.
 * Showing the panel passes update as the callback of "in", so the category must be set before the
 * panel is shown. Wishes are fetched afresh on both passes and matched to slots by position.
 */
#include "play/ui/ProposalClientLike.h"

#include "play/proposal/ProposalController.h"
#include "play/ui/PlayControllers.h"
#include "ui/GameUiManager.h"

namespace tulvane {

ProposalClientLike::ProposalClientLike()
    : ProposalClientLike(std::make_shared<playui_ProposalClientLike>(false, true)) {}

ProposalClientLike::ProposalClientLike(std::shared_ptr<playui_ProposalClientLike> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ProposalClientLikeBottomCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    mLayout->mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_txtClientLikeTitle
        ->setText(TITLE);
    const auto& l = *mLayout;
    // Slot i stands for wish i in both setup and update. All three widgets are made here, so the
    // loops below need no null checks.
    mLikes[0] = std::make_unique<ProductLikeWidget>(
        l.mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcSlot1,
        l.mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcTag1);
    mLikes[1] = std::make_unique<ProductLikeWidget>(
        l.mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcSlot2,
        l.mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcTag2);
    mLikes[2] = std::make_unique<ProductLikeWidget>(
        l.mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcSlot3,
        l.mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcTag3);
}

ProposalClientLike& ProposalClientLike::Show() {
    return GameUiManager::Get().show<ProposalClientLike>(GameUiManager::LAYER_HUD_BOTTOM);
}

void ProposalClientLike::Hide() {
    Get().hide();
}

ProposalClientLike& ProposalClientLike::Get() {
    return GameUiManager::Get().getComponent<ProposalClientLike>();
}

void ProposalClientLike::onShow() {
    // Known wishes are reported through the animation's callback rather than at once, so that
    // their change is seen on a panel that has come in.
    playAnim("in", Callback::Member(this, &ProposalClientLike::update));
    AnimatedGpuUiComponent::onShow();
}

void ProposalClientLike::hide() {
    playAnim("out", nullptr, true);
}

void ProposalClientLike::setup(const std::string& category) {
    mCategory = category;
    mLayout->mc0_ProposalClientLikeBottomCenterGroup_mcContent_mcClientLike_mcCategoryIcon
        ->seekAndStop(category);
    const ProposalController* game = PlayControllers::Proposal();
    const std::vector<std::string> wishes =
        game ? game->getTagLikes(category) : std::vector<std::string>{};
    // Runs over every slot, not every wish, so that nothing from the last category remains: with
    // two wishes, slots 0 and 1 get their text and slot 2 an empty string. The null stands for the
    // product, as this panel is not about a particular one.
    for (std::size_t i = 0; i < NUM_LIKES; ++i)
        mLikes[i]->setup(i < wishes.size() ? wishes[i] : std::string(), nullptr);
}

void ProposalClientLike::update() {
    const ProposalController* game = PlayControllers::Proposal();
    if (!game) return;
    const std::vector<std::string> wishes = game->getTagLikes(mCategory);
    // Stops at the shorter of slots and wishes; slots without a wish stay as setup left them.
    for (std::size_t i = 0; i < NUM_LIKES && i < wishes.size(); ++i)
        mLikes[i]->update(game->isTagKnown(mCategory, wishes[i]));
}

}  // namespace tulvane
