/*
 * Builds a modal dialog's dimmer and ties the dialog to the UI manager's stack. Showing and hiding
 * run the base hooks first and then report to the manager; a click on the dimmer goes through
 * onClickAway to the stored callback.
 */
#include "framework/graphics/ui/DialogComponent.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/graphics/ui/UiManager.h"

namespace tulvane {

DialogComponent::DialogComponent(ClipPtr clip, bool modal)
    : UiComponentGroup(std::move(clip)), mModal(modal), mOnClickAway(FunctionUtil::EMPTY_FUNCTION) {
    if (!mModal) return;
    mBackground = std::make_shared<platform::display::DisplaySprite>();
    // The handler captures this, and the clip may keep the dimmer alive longer than the dialog, so
    // it must be disconnected before the dialog goes.
    mClickHook = mBackground->click.connect(
        [this](const platform::display::DisplayPointerEvent&) { onClickAway(); });
    // Index 0 puts the dimmer beneath the clip's existing children.
    if (mClip) mClip->addChildAt(mBackground, 0);
    drawBackground();
}

DialogComponent::~DialogComponent() {
    unhookBackground();
    // A dialog that ends while on the stack leaves it, so that nothing points at it.
    if (Singleton::Exists<UiManager>()) UiManager::Get().forgetDialog(*this);
}

void DialogComponent::unhookBackground() {
    if (mBackground && mClickHook) mBackground->click.disconnect(mClickHook);
    // Zero marks the hook as gone, so the destructor does nothing more after destroy.
    mClickHook = 0;
}

void DialogComponent::destroy() {
    if (mModal) {
        unhookBackground();
        mBackground.reset();
    }
    UiComponentGroup::destroy();
}

void DialogComponent::onShow() {
    UiComponentGroup::onShow();
    UiManager::Get().onShowDialog(*this);
}

void DialogComponent::onHide() {
    UiComponentGroup::onHide();
    UiManager::Get().onHideDialog(*this);
}

void DialogComponent::close() {
    // The manager calls back into onHide, which updates the stack. A dialog that was never shown
    // has no key, and nothing happens.
    hideFromUiManager();
}

bool DialogComponent::backgroundVisible() const {
    return mModal && mBackground && mBackground->visible();
}

void DialogComponent::setBackgroundVisible(bool on) {
    if (mModal && mBackground) mBackground->setVisible(on);
}

void DialogComponent::updateLayout(double, double) {}

void DialogComponent::drawBackground(std::uint32_t color, double alpha, double, double) {
    mLastColor = color;
    mLastAlpha = alpha;
    if (!mBackground) return;
    auto& g = mBackground->graphics();
    g.clear();
    g.beginFill(color, alpha);
    // Starting at -9999 with a size of 19998, the square ends at 9999 on both axes.
    g.drawRect(-9999, -9999, 19998, 19998);
    g.endFill();
}

void DialogComponent::onClickAway() {
    FunctionUtil::CallWithOptionalArgs(mOnClickAway);
}

void DialogComponent::setClickAway(Callback clickAwayCallback) {
    mOnClickAway = FunctionUtil::NonNullFunction(clickAwayCallback);
}

}  // namespace tulvane
