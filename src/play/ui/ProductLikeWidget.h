#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "orvex/ConvertedClip.h"
#include "play/ui/TextFit.h"

namespace tulvane {

class ItemStaticDataObject;
class TagStaticDataObject;

// One wish marker: the slot clip names the kind of property, the tag clip shows what
// is known of the wanted value ("reveal", "unknown") or how a product fits it ("match",
// "notMatch", "nothing").
class ProductLikeWidget {
public:
    static inline const std::string ANIM_MATCH = "match";
    static inline const std::string ANIM_NOT_MATCH = "notMatch";
    static inline const std::string ANIM_NOTHING = "nothing";
    static inline const std::string ANIM_REVEAL = "reveal";
    static inline const std::string ANIM_UNKNOWN = "unknown";

    ProductLikeWidget(std::shared_ptr<orvex::ConvertedClip> slotClip,
                      std::shared_ptr<orvex::ConvertedClip> tagClip);

    void setup(const std::string& tagId, std::shared_ptr<ItemStaticDataObject> item);
    // `known` counts only without a product.
    void update(bool known);

    const std::shared_ptr<orvex::ConvertedClip>& tagClip() const { return mTagClip; }
    const std::shared_ptr<orvex::ConvertedClip>& slotClip() const { return mSlotClip; }
    // The animation last played, and the text it showed.
    const std::string& shownAnim() const { return mShownAnim; }
    const std::string& shownText() const { return mShownText; }

private:
    void playTagAnim(const std::string& anim, const std::string& text = "");

    std::shared_ptr<orvex::ConvertedClip> mSlotClip;
    std::shared_ptr<orvex::ConvertedClip> mTagClip;
    std::shared_ptr<ItemStaticDataObject> mItem;
    std::shared_ptr<TagStaticDataObject> mTagData;
    bool mKnown = false;
    bool mUpdated = false;
    AnimatedClipController mAnimController;
    TextFit mSlotText, mTagText, mNotMatchText;
    std::string mShownAnim, mShownText;
};

}  // namespace tulvane
