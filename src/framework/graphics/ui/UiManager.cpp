/*
 * Caches one instance per component class and shows it by putting its clip on a numbered layer.
 * Layers exist only after innerSetup. Hiding keeps the instance for the next show, while kill
 * frees it. Dialogs report back from their own onShow and onHide, which drives a stack made of the
 * current dialog and the covered ones. Stage resizes either scale the layers or lay the components
 * out again, depending on the resize mode.
 */
#include "framework/graphics/ui/UiManager.h"

#include <algorithm>

#include "framework/comm/AssetManager.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/DisplayUtil.h"
#include "framework/graphics/ui/DialogComponent.h"
#include "platform/display/DisplaySprite.h"

namespace tulvane {

using platform::display::DisplayGroup;
using platform::display::DisplayNode;

UiManager::UiManager(Token token) : Singleton(token) {
    StageManager::Get().addResizeFunction(Callback::Member(this, &UiManager::resize));
}

UiManager::~UiManager() {
    // The components go first, while the dialog stack they may report to is empty.
    mCurrentDialog = nullptr;
    mCoveredDialogList.clear();
    // Moved out before being freed, so a destructor that reaches back to the manager finds no
    // entries.
    auto popups = std::move(mPopups);
    popups.clear();
}

// Null until innerSetup has given the manager a container.
platform::display::DisplayStage* UiManager::stage() const {
    return mContainer ? mContainer->stage() : nullptr;
}

bool UiManager::inRange(int layerNum) const {
    return layerNum >= 0 && layerNum < static_cast<int>(mLayerList.size());
}

DisplayGroup* UiManager::getLayer(int layerNum) const {
    if (!inRange(layerNum)) {
        Debug::Warning("Layer request is out of range: " + std::to_string(layerNum));
        return nullptr;
    }
    return mLayerList[static_cast<std::size_t>(layerNum)].get();
}

void UiManager::addToLayer(int layerNum, const std::shared_ptr<DisplayNode>& obj) {
    DisplayGroup* layer = getLayer(layerNum);
    if (layer && obj) layer->addChild(obj);
}

void UiManager::removeFromLayer(int layerNum, DisplayNode* obj) {
    // Quiet where getLayer warns: a component that was created but not yet shown still has layer
    // -1.
    if (!inRange(layerNum)) return;
    DisplayUtil::RemoveIfAdded(mLayerList[static_cast<std::size_t>(layerNum)].get(), obj);
}

// Asking is enough to create and cache the instance; it gets its layer and key only from show.
UiComponent* UiManager::getComponent(const UiComponentClass& popupClass) {
    auto it = mPopups.find(popupClass.type);
    if (it != mPopups.end()) return it->second.get();
    std::unique_ptr<UiComponent> made = popupClass.make ? popupClass.make() : nullptr;
    if (!made) {
        Debug::Error("invalid class passed to UiManager.show, should extend UiComponent");
        return nullptr;
    }
    return mPopups.emplace(popupClass.type, std::move(made)).first->second.get();
}

UiComponent* UiManager::show(const UiComponentClass& popupClass, int layerNum) {
    UiComponent* component = getComponent(popupClass);
    if (!component) return nullptr;
    // With a default layer of 2, passing -1 shows on layer 2 and passing 0 shows on layer 0.
    const int layer = layerNum == -1 ? mDefaultLayer : layerNum;
    component->setUiLayer(layer);
    // The key must be set before onShow, so that a component can already hide itself from there.
    component->setUiManagerKey(popupClass);
    addToLayer(layer, component->clip());
    component->setVisible(true);
    // The component has to survive its own onShow, because the pointer is used afterwards.
    component->onShow();
    if (mResizeMode == UPDATE_RELATIVELAYOUT) {
        if (const auto* s = stage()) component->updateLayout(s->stageWidth(), s->stageHeight());
    }
    return component;
}

// Depends on the stored layer number still being the one the clip was added to.
void UiManager::takeOffLayer(UiComponent& component) {
    component.setVisible(false);
    removeFromLayer(component.uiLayer(), component.clip().get());
}

UiComponent* UiManager::hide(const UiComponentClass& popupClass) {
    auto it = mPopups.find(popupClass.type);
    if (it == mPopups.end()) return nullptr;
    UiComponent* component = it->second.get();
    takeOffLayer(*component);
    // For a dialog this call reaches onHideDialog, which brings back the dialog beneath it.
    component->onHide();
    return component;
}

// Takes clips off without calling onHide, so the dialog stack does not change; -1 stands for every
// layer.
void UiManager::hideAll(int layerNum) {
    for (auto& [type, component] : mPopups)
        if (layerNum == -1 || component->uiLayer() == layerNum) takeOffLayer(*component);
}

// Hiding leaves the stored number in place, so a hidden component still matches the layer it was
// last shown on.
bool UiManager::isOnLayer(int layerNum, const UiComponent& component) const {
    return component.uiLayer() == layerNum;
}

void UiManager::kill(const UiComponentClass& popupClass) {
    auto it = mPopups.find(popupClass.type);
    if (it == mPopups.end()) return;
    std::unique_ptr<UiComponent> component = std::move(it->second);
    // The entry goes first, so a lookup made during teardown does not find a half-destroyed
    // component.
    mPopups.erase(it);
    // This needs the clip, so it must come before destroy lets go of it. A dialog leaves the stack
    // later, when its destructor runs at the end of this method.
    takeOffLayer(*component);
    try {
        component->destroy();
    } catch (...) {
        // A component that fails to let go is forgotten all the same.
    }
}

// Showing A and then B leaves B current and A covered. Hiding B brings A back with onHide true, so
// the mode-on callbacks do not run a second time; hiding A then runs the mode-off callbacks.
// Showing A again while B covers it swaps the two.
void UiManager::onShowDialog(DialogComponent& dialog, bool onHide) {
    // Without this, a dialog shown twice would end up covered by itself.
    if (mCurrentDialog == &dialog) return;
    // Worked out before the current dialog changes below.
    const bool modeBegins = !mCurrentDialog && !onHide;
    if (mCurrentDialog) {
        mCurrentDialog->setBackgroundVisible(false);
        mCoveredDialogList.push_back(mCurrentDialog);
    }
    // A dialog is either current or covered, and covered at most once.
    dropFromCovered(dialog);
    mCurrentDialog = &dialog;
    dialog.setBackgroundVisible(true);
    if (modeBegins) mDialogModeOnCallbacks.call();
}

void UiManager::onHideDialog(DialogComponent& dialog) {
    // A dialog that is covered or not on the stack leaves without changing what is current.
    if (mCurrentDialog != &dialog) {
        dropFromCovered(dialog);
        return;
    }
    // Cleared before the next dialog is shown; otherwise onShowDialog would put the hidden one
    // back among the covered.
    mCurrentDialog = nullptr;
    if (!mCoveredDialogList.empty()) {
        DialogComponent* uncovered = mCoveredDialogList.back();
        mCoveredDialogList.pop_back();
        onShowDialog(*uncovered, true);
    } else {
        mDialogModeOffCallbacks.call();
    }
}

void UiManager::forgetDialog(DialogComponent& dialog) {
    // Called from the dialog's destructor: the dialog is only compared by address on this path,
    // and no method of it is called.
    onHideDialog(dialog);
}

void UiManager::dropFromCovered(DialogComponent& dialog) {
    auto it = std::find(mCoveredDialogList.begin(), mCoveredDialogList.end(), &dialog);
    if (it != mCoveredDialogList.end()) mCoveredDialogList.erase(it);
}

void UiManager::showCursor(const std::string& mcID, const std::string& assetKey,
                           const std::optional<std::string>& frameLabel) {
    (void)frameLabel;
    // The asset manager keeps no movies (their code would come from outside), so the
    // symbol lookup raises its error and no cursor is drawn or set.
    AssetManager::Get().getClip(mcID, assetKey);
}

void UiManager::removeCursor() {
    // No cursor is ever registered (see showCursor).
}

void UiManager::showErrorPopup(const std::string&) {}

// In any other mode a resize changes nothing.
void UiManager::resize(double width, double height) {
    if (mResizeMode == UPDATE_SCALE)
        updateScale(width, height);
    else if (mResizeMode == UPDATE_RELATIVELAYOUT)
        updateLayout(width, height);
}

void UiManager::updateScale(double, double) {
    // The size arguments are not used; the ratios come from the stage manager and must be up to
    // date by now.
    const StageManager& stageManager = StageManager::Get();
    for (const auto& layer : mLayerList) {
        layer->setScaleX(stageManager.currentWidthRatio());
        layer->setScaleY(stageManager.currentHeightRatio());
    }
}

void UiManager::updateLayout(double width, double height) {
    // Hidden components are laid out too. None of them may add or kill a component from here, as
    // that would change the map during the loop.
    for (auto& [type, component] : mPopups) component->updateLayout(width, height);
}

void UiManager::showNativeMessage(const std::string& title, const std::string& message,
                                  const std::string&, const Callback&,
                                  const std::optional<std::string>&, const Callback&) {
    Debug::Get().print(true, "Native Alert!! \"" + title + " - " + message + "\"");
}

void UiManager::innerSetup(std::shared_ptr<DisplayGroup> container, int numLayers, int defaultLayer,
                           const std::optional<std::string>& inputMode) {
    mContainer = std::move(container);
    mNumLayers = numLayers;
    mDefaultLayer = defaultLayer;
    mLayerList.clear();
    for (int i = 0; i < numLayers; ++i) {
        auto layer = std::make_shared<platform::display::DisplaySprite>();
        // The container must not be null when there are layers to add. Layers go in by rising
        // number, matching their index in the list.
        mContainer->addChild(layer);
        mLayerList.push_back(std::move(layer));
    }
    if (Config::IsMobile)
        platform::display::DisplayStage::Get().setMultitouchInputMode(
            inputMode.value_or("touchPoint"));
}

}  // namespace tulvane
