/*
 * Rebuilds a group from copies of its children, and lets go of its name lookup along with the
 * group.
 */
#include "orvex/ConvertedSprite.h"

namespace tulvane::orvex {

void ConvertedSprite::registerChild(std::string_view name, NodePtr child) {
    names_.set(name, std::move(child));
}

std::shared_ptr<ConvertedSprite> ConvertedSprite::clone() const {
    auto copy = std::make_shared<ConvertedSprite>();
    copy->setName(name());
    copy->setTransformationMatrix(transformationMatrix());
    copy->setAlpha(alpha());
    copy->setBlend(blend());
    for (const auto& c : children())
        if (const auto* cloneable = dynamic_cast<const ClipCloneable*>(c.get()))
            copy->addChild(cloneable->cloneNode());
    return copy;
}

void ConvertedSprite::dispose() {
    GpuGroup::dispose();
    // The lookup holds shared pointers of its own, which would keep the children in memory after
    // the group has let them go.
    names_.clear();
}

}  // namespace tulvane::orvex
