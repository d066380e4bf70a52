/*
 * Wraps a clip and copes with having none, as after destroy: it then reads as invisible and
 * ignores visibility changes.
 */
#include "framework/graphics/ui/UiComponent.h"

#include "framework/core/utils/DisplayUtil.h"
#include "framework/graphics/ui/UiManager.h"

namespace tulvane {

UiComponent::UiComponent(ClipPtr clip) : mClip(std::move(clip)) {
    if (mClip) DisplayUtil::DeepStop(mClip.get());
}

UiComponent::~UiComponent() = default;

void UiComponent::destroy() {
    mClip.reset();
}

bool UiComponent::visible() const {
    return mClip && mClip->visible();
}

void UiComponent::setVisible(bool on) {
    if (mClip) mClip->setVisible(on);
}

void UiComponent::hideFromUiManager() {
    // The key is set when the manager shows the component; before that this does nothing.
    if (mUiManagerKey) UiManager::Get().hide(*mUiManagerKey);
}

void UiComponent::updateLayout(double, double) {}

}  // namespace tulvane
