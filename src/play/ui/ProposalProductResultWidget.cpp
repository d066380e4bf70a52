/*
 * Presents the outcome of one proposal and sends the player on. setup does nearly all the work: it
 * loads the product's picture and name, starts the hearts and the label animation, and fills the
 * three wish slots from the running game. It also keeps the score, which onContinue needs to tell
 * the controller whether the proposal was perfect. Since the animations start in setup and not in
 * onShow, the two belong close together.
 */
#include "play/ui/ProposalProductResultWidget.h"

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/PlayUiUtil.h"
#include "ui/GameUiManager.h"

namespace tulvane {

ProposalProductResultWidget::ProposalProductResultWidget()
    : ProposalProductResultWidget(std::make_shared<playui_ProductResult>(false, false)) {}

// The content group goes to the base, while slots, label and button are reached through the kept
// layout.
ProposalProductResultWidget::ProposalProductResultWidget(
    std::shared_ptr<playui_ProductResult> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ProductResultBottomCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    const auto& l = *mLayout;
    mLikes[0] = std::make_unique<ProductLikeWidget>(
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcSlot1,
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcTag1);
    mLikes[1] = std::make_unique<ProductLikeWidget>(
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcSlot2,
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcTag2);
    mLikes[2] = std::make_unique<ProductLikeWidget>(
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcSlot3,
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcTag3);
    // The label plays through once for each result and then rests; setup starts it again.
    l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcLabelAnimation->setLoop(
        false);
    l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_txtProductName->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
    registerButton(
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_btnContinueShopping,
        Callback::Member(this, &ProposalProductResultWidget::onContinue));
}

ProposalProductResultWidget& ProposalProductResultWidget::Show() {
    return GameUiManager::Get().show<ProposalProductResultWidget>(GameUiManager::LAYER_HUD_BOTTOM);
}

void ProposalProductResultWidget::Hide() {
    Get().hide();
}

ProposalProductResultWidget& ProposalProductResultWidget::Get() {
    return GameUiManager::Get().getComponent<ProposalProductResultWidget>();
}

void ProposalProductResultWidget::onShow() {
    playAnim("in");
    AnimatedGpuUiComponent::onShow();
}

void ProposalProductResultWidget::hide() {
    playAnim("out", nullptr, true);
}

void ProposalProductResultWidget::setup(const std::string& category, const std::string& product,
                                        std::int32_t score) {
    const auto& l = *mLayout;
    // Kept for onContinue, which runs long after this call has returned.
    mScore = score;
    // Null for an id without a row. The panel then still works, with no picture, an empty name and
    // wish slots set up without a product.
    const auto item = ItemStaticDataObject::Get(product);
    auto& holder = *l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcImage;
    // Takes down the last result's picture, which would otherwise remain if this product has no
    // row.
    holder.setImage(nullptr);
    if (item) {
        holder.load(item->imgPath(), false,
                    l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcLoading,
                    GameSessionData::Get().shouldUseEchoImage(),
                    ItemStaticDataObject::IMG_TEXTURE_BUCKET);
    }
    l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_txtProductName->setText(
        item ? item->name() : "");
    const auto& hearts = l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcHearts;
    // Unlike the bottom bar, the hearts are played for each result, even for a product seen
    // before. A score of 0 or less stops at frame 1 instead.
    if (score > 0)
        PlayUiUtil::PlayHeartAnim(hearts, score);
    else
        hearts->seekAndStop(1);
    const ProposalController* game = PlayControllers::Proposal();
    const std::vector<std::string> wishes =
        game ? game->getTagLikes(category) : std::vector<std::string>{};
    // Each slot is set up and marked in one go, as there is no later update here. With two wishes,
    // slot 2 gets an empty string and counts as unknown; the size test must stand before
    // wishes[i], which would otherwise read past the end.
    for (std::size_t i = 0; i < NUM_LIKES; ++i) {
        mLikes[i]->setup(i < wishes.size() ? wishes[i] : std::string(), item);
        mLikes[i]->update(game && i < wishes.size() && game->isTagKnown(category, wishes[i]));
    }
    auto& labelAnimation =
        *l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcLabelAnimation;
    labelAnimation.setVisible(true);
    // Rewinds to the first frame, as the clip stays at its end after the previous result.
    labelAnimation.seekAndPlay(1);
    // The label's frame depends on the category as well as the product and is chosen by the
    // controller, so without a game it stays as it was.
    if (game) {
        l.mc0_ProductResultBottomCenterGroup_mcContent_mcProposalResult_mcLabelAnimation_mcLabel
            ->seekAndStop(game->getItemFrame(category, product));
    }
}

// The controller decides what comes next and is told only whether the score was perfect; any other
// score, high or low, gives false. Without a running game the tap does nothing.
void ProposalProductResultWidget::onContinue() {
    if (ProposalController* game = PlayControllers::Proposal())
        game->productConfirmed(mScore == PERFECT_SCORE);
}

}  // namespace tulvane
