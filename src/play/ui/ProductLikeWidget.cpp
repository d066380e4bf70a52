/*
 * Drives one wish marker from a tag and an optional product. setup resets the state and names the
 * slot, leaving the tag clip hidden until the first update. update then compares the product with
 * the tag, or without a product shows whether the tag is known.
 */
#include "play/ui/ProductLikeWidget.h"

#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "orvex/ConvertedSprite.h"

namespace tulvane {

namespace {

// Gives null when the part is missing or is not a sprite.
std::shared_ptr<platform::gpu::GpuTextLabel> LabelOf(const orvex::ConvertedClip& clip,
                                                     const char* part) {
    const auto sprite = clip.childAs<orvex::ConvertedSprite>(part);
    return sprite ? sprite->childAs<platform::gpu::GpuTextLabel>("txtLabel") : nullptr;
}

}  // namespace

// The later initialisers read the members, not the parameters, which the moves have emptied. This
// relies on both clips being declared first in the class.
ProductLikeWidget::ProductLikeWidget(std::shared_ptr<orvex::ConvertedClip> slotClip,
                                     std::shared_ptr<orvex::ConvertedClip> tagClip)
    : mSlotClip(std::move(slotClip)),
      mTagClip(std::move(tagClip)),
      mAnimController(mTagClip),
      mSlotText(LabelOf(*mSlotClip, "mcContent")),
      mTagText(LabelOf(*mTagClip, "mcContent")),
      mNotMatchText(LabelOf(*mTagClip, "mcNotMatch")) {}

void ProductLikeWidget::setup(const std::string& tagId,
                              std::shared_ptr<ItemStaticDataObject> item) {
    mItem = std::move(item);
    mTagClip->setVisible(false);
    mUpdated = false;
    mKnown = false;
    mShownAnim.clear();
    mShownText.clear();
    // An unknown tag id leaves this null: the slot text is then empty and update does nothing.
    mTagData = TagStaticDataObject::Get(tagId);
    mSlotClip->seekAndStop("known");
    const auto slot = mTagData ? mTagData->slotData() : nullptr;
    mSlotText.setText(slot ? slot->name() : "");
}

void ProductLikeWidget::update(bool known) {
    if (!mTagData) return;
    if (mItem) {
        // With a product the animation is played on every update. The same id is a match; another
        // similar tag is shown by its own name as not matching.
        const auto similar = mItem->getSimilarTag(mTagData);
        if (!similar)
            playTagAnim(ANIM_NOTHING);
        else if (similar->id() == mTagData->id())
            playTagAnim(ANIM_MATCH, mTagData->name());
        else
            playTagAnim(ANIM_NOT_MATCH, similar->name());
    } else if (!mUpdated || known != mKnown) {
        if (known)
            playTagAnim(ANIM_REVEAL, mTagData->name());
        else
            playTagAnim(ANIM_UNKNOWN);
        mKnown = known;
    }
    mUpdated = true;
}

void ProductLikeWidget::playTagAnim(const std::string& anim, const std::string& text) {
    mTagClip->setVisible(true);
    // "match" and "reveal" share one label and "notMatch" has its own; the other animations leave
    // both texts as they were.
    if (anim == ANIM_MATCH || anim == ANIM_REVEAL) mTagText.setText(text);
    if (anim == ANIM_NOT_MATCH) mNotMatchText.setText(text);
    mShownAnim = anim;
    mShownText = text;
    mAnimController.playAnim(anim);
}

}  // namespace tulvane
