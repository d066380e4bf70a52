/*
 * Drives one cell of the category list through the children of its button, found by name. setup
 * picks the category and its icons, update swaps between icon and best product picture and clears
 * the hearts, and inDone draws the hearts once the list has arrived. A missing button or child is
 * tolerated throughout, the matching step being skipped. Taps are connected between onShow and
 * onHide and lead to the controller.
 */
#include "play/ui/ProposalListElement.h"

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "framework/sound/SoundManager.h"
#include "orvex/PixelMaskDisplayObject.h"
#include "play/proposal/ProposalController.h"
#include "play/ui/PlayControllers.h"
#include "play/ui/PlaySounds.h"
#include "play/ui/PlayUiUtil.h"

namespace tulvane {

// mContent reads mButton, not the parameter, which has been moved from by then. This relies on
// mButton being declared before mContent.
ProposalListElement::ProposalListElement(std::shared_ptr<orvex::UnscaledButton> button)
    : mButton(std::move(button)),
      mContent(mButton ? std::dynamic_pointer_cast<orvex::ConvertedSprite>(
                             mButton->childByName("mcContent"))
                       : nullptr) {}

// The tap handler captures this, and the button is shared and may outlive the cell, so the
// connection has to go first.
ProposalListElement::~ProposalListElement() {
    onHide();
}

std::shared_ptr<orvex::ConvertedClip> ProposalListElement::progress() const {
    return mContent ? mContent->childAs<orvex::ConvertedClip>("mcProgress") : nullptr;
}

// Two nested children share the name "mcImage": the outer clip, and within it the holder that
// takes the picture.
std::shared_ptr<ImageHolder> ProposalListElement::image() const {
    const auto mask = mContent ? mContent->childAs<orvex::ConvertedClip>("mcImage") : nullptr;
    return mask ? mask->childAs<ImageHolder>("mcImage") : nullptr;
}

void ProposalListElement::onShow() {
    // A non-zero mHook means connected. Without the check, a second onShow would connect again and
    // one tap would open the shop twice.
    if (!mButton || mHook) return;
    mHook = mButton->triggered.connect([this] { onTap(); });
}

void ProposalListElement::onHide() {
    if (!mButton || !mHook) return;
    mButton->triggered.disconnect(mHook);
    mHook = 0;
}

// No category hides the whole cell, which is how a client with fewer categories gets a shorter
// list.
void ProposalListElement::setup(const std::optional<std::string>& category) {
    mCategory = category;
    if (mButton) mButton->setVisible(mCategory.has_value());
    if (!mContent) return;
    mContent->setVisible(mCategory.has_value());
    if (!mCategory) return;
    if (auto icon = mContent->childAs<orvex::ConvertedClip>("mcIcon"))
        icon->seekAndStop(*mCategory);
    if (auto small = mContent->childAs<orvex::ConvertedSprite>("mcIconSmallContainer")) {
        if (auto icon = small->childAs<orvex::ConvertedClip>("mcIcon"))
            icon->seekAndStop(*mCategory);
    }
}

void ProposalListElement::update() {
    if (!mContent) return;
    const ProposalController* game = PlayControllers::Proposal();
    // Frame 1 is the state without hearts; the score is left to inDone so that hearts do not
    // appear while the list is still moving.
    if (auto hearts = progress()) hearts->seekAndStop(1);
    if (auto mark = mContent->child("mcOutOfProposals"))
        mark->setVisible(game && game->numProposals() <= 0);
    std::shared_ptr<ItemStaticDataObject> best;
    if (game && mCategory) {
        if (const auto id = game->getBestItem(*mCategory)) best = ItemStaticDataObject::Get(*id);
    }
    // Exactly one of the two icons is visible: the large one without a best product, the small one
    // beside its picture.
    if (auto icon = mContent->child("mcIcon")) icon->setVisible(!best);
    if (auto small = mContent->child("mcIconSmallContainer")) small->setVisible(best != nullptr);
    if (auto holder = image()) {
        holder->setImage(nullptr);
        if (best) {
            holder->load(best->imgPath(), false, mContent->child("mcLoading"),
                         GameSessionData::Get().shouldUseEchoImage(),
                         ItemStaticDataObject::IMG_TEXTURE_BUCKET);
        } else if (auto loading = mContent->child("mcLoading")) {
            // With no picture to load nothing else would take down a loading sign left by an
            // earlier product.
            loading->setVisible(false);
        }
    }
}

void ProposalListElement::inDone(const std::optional<std::string>& recentCategory) {
    auto hearts = progress();
    if (!hearts) return;
    const ProposalController* game = PlayControllers::Proposal();
    const std::int32_t score = game && mCategory ? game->getBestItemScore(*mCategory) : 0;
    if (score <= 0) {
        hearts->seekAndStop(1);
        return;
    }
    // True means the hearts stand still. If the player comes back from this cell's category the
    // argument is false and they animate; for another category, or with no recent one, it is true.
    PlayUiUtil::PlayHeartAnim(hearts, score, nullptr, !(mCategory && mCategory == recentCategory));
}

void ProposalListElement::onTap() {
    ProposalController* game = PlayControllers::Proposal();
    if (game && mCategory) game->gotoCategory(*mCategory);
    PlaySounds::Click();
}

}  // namespace tulvane
