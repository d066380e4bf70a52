/*
 * Fills the shop's bottom bar and moves its three screen groups together. setup stores the
 * category and forgets the product shown before, then updateItem asks the running game for that
 * category's best product and sets hearts and picture from it. Showing the bar only plays "in", so
 * setup has to have named the category first; later calls to updateItem refresh the same category.
 * The back button goes straight to the controller and leaves the bar's own state alone.
 */
#include "play/ui/ProposalBottomHud.h"

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/PlayUiUtil.h"
#include "ui/GameUiManager.h"

namespace tulvane {

ProposalBottomHud::ProposalBottomHud()
    : ProposalBottomHud(std::make_shared<playui_ProposalBottomHud>(false, true)) {}

// The base takes only the centre group as its animated content, which is why playAnim is
// overridden for the other two. Bases are initialised before members, so layout is still filled
// when the base reads it and is moved from afterwards.
ProposalBottomHud::ProposalBottomHud(std::shared_ptr<playui_ProposalBottomHud> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ProposalBottomHudBottomCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    registerButton(
        mLayout->mc0_ProposalBottomHudBottomLeftGroup_mcContent_mcProposalBack_btnProposalBack,
        Callback::Member(this, &ProposalBottomHud::onBack));
}

ProposalBottomHud& ProposalBottomHud::Show() {
    return GameUiManager::Get().show<ProposalBottomHud>(GameUiManager::LAYER_HUD_BOTTOM);
}

void ProposalBottomHud::Hide() {
    Get().hide();
}

ProposalBottomHud& ProposalBottomHud::Get() {
    return GameUiManager::Get().getComponent<ProposalBottomHud>();
}

// The callback and the hide flag go to the centre group alone, so they take effect once; the side
// groups just play the same label beside it.
void ProposalBottomHud::playAnim(const std::string& animName, Callback callback, bool hide,
                                 bool loop) {
    AnimatedGpuUiComponent::playAnim(animName, std::move(callback), hide, loop);
    mLayout->mc0_ProposalBottomHudBottomRightGroup_mcContent->seekAndPlay(animName);
    mLayout->mc0_ProposalBottomHudBottomLeftGroup_mcContent->seekAndPlay(animName);
}

void ProposalBottomHud::onShow() {
    playAnim("in");
    AnimatedGpuUiComponent::onShow();
}

void ProposalBottomHud::hide() {
    playAnim("out", nullptr, true);
}

void ProposalBottomHud::setup(const std::string& category) {
    mCategory = category;
    // Without this reset, reopening a category with the same best product would show its hearts
    // without the animation.
    mShownProduct.reset();
    updateItem();
}

void ProposalBottomHud::updateItem() {
    const auto& hearts =
        mLayout->mc0_ProposalBottomHudBottomRightGroup_mcContent_mcProposalCurrentState_mcHearts;
    auto& holder =
        *mLayout
             ->mc0_ProposalBottomHudBottomRightGroup_mcContent_mcProposalCurrentState_mcSubmitImage_mcImage;
    const auto& loading =
        mLayout->mc0_ProposalBottomHudBottomRightGroup_mcContent_mcProposalCurrentState_mcLoading;
    const ProposalController* game = PlayControllers::Proposal();
    const std::optional<std::string> bestId = game ? game->getBestItem(mCategory) : std::nullopt;
    const auto best = bestId ? ItemStaticDataObject::Get(*bestId) : nullptr;
    // Covers three cases at once: no game running, nothing proposed yet in this category, and an
    // id without a static data row. Past this point game is not null, since best can only come
    // from it.
    if (!best) {
        hearts->seekAndStop(1);
        holder.setImage(nullptr);
        loading->setVisible(false);
        return;
    }
    const std::int32_t score = game->getBestItemScore(mCategory);
    // The last argument holds the hearts still when the same product was already shown, so a
    // refresh after a weaker proposal does not replay them.
    if (score <= 0)
        hearts->seekAndStop(1);
    else
        PlayUiUtil::PlayHeartAnim(hearts, score, nullptr, mShownProduct == bestId);
    holder.setImage(nullptr);
    holder.load(best->thumbPath(), false, loading, GameSessionData::Get().shouldUseEchoImage());
    // Stored only after the comparison above, which needs the previous id.
    mShownProduct = bestId;
}

void ProposalBottomHud::onBack() {
    if (ProposalController* game = PlayControllers::Proposal()) game->returnToList();
}

}  // namespace tulvane
