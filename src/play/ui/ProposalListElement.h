#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Instance.h"
#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/controls/UnscaledButton.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

class ImageHolder;

// One category cell of the proposal list: the category's icon, or the picture of its
// best product with the small icon, that product's hearts, and the mark shown once no
// proposal is left. A tap opens the category's shop, with or without proposals left.
class ProposalListElement : public Instance {
public:
    explicit ProposalListElement(std::shared_ptr<orvex::UnscaledButton> button);
    ~ProposalListElement() override;

    void onShow();
    void onHide();
    void setup(const std::optional<std::string>& category);
    void update();
    void inDone(const std::optional<std::string>& recentCategory);

    const std::optional<std::string>& category() const { return mCategory; }
    const std::shared_ptr<orvex::UnscaledButton>& button() const { return mButton; }
    const std::shared_ptr<orvex::ConvertedSprite>& content() const { return mContent; }
    std::shared_ptr<orvex::ConvertedClip> progress() const;
    std::shared_ptr<ImageHolder> image() const;

private:
    void onTap();

    std::optional<std::string> mCategory;
    std::shared_ptr<orvex::UnscaledButton> mButton;
    std::shared_ptr<orvex::ConvertedSprite> mContent;
    platform::Signal<>::Id mHook = 0;
};

}  // namespace tulvane
