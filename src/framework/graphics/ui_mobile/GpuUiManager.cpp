/*
 * Keeps component instances in a map by class, puts their assets on the layers of one container,
 * and tracks which dialog is on top. Showing goes from getComponent through the recorded layer
 * number to onShow and a first layout. Hiding and killing share takeOff, which finds the layer by
 * that recorded number, so layerSetup has to run before components are shown. The dialog calls
 * work apart from the components, on a current dialog and a list of covered ones, the last covered
 * at the back.
 */
#include "framework/graphics/ui_mobile/GpuUiManager.h"

#include <algorithm>
#include <exception>

#include "framework/core/StageManager.h"
#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

GpuUiManager::~GpuUiManager() = default;

GpuUiManager& GpuUiManager::Get() {
    return Singleton::GetIfExists<GpuUiManager>();
}

void GpuUiManager::init() {
    if (initialised_) return;
    initialised_ = true;
    StageManager::Get().addResizeFunction(Callback::Member(this, &GpuUiManager::resize));
}

void GpuUiManager::layerSetup(LayerPtr container, int numLayers, int defaultLayer) {
    mContainer = std::move(container);
    mNumLayers = numLayers;
    mDefaultLayer = defaultLayer;
    mLayerList.clear();
    // Each layer carries the content scale, so its children work in unscaled units: at factor 2 a
    // child at x 10 lies at 20 in the container. Without a GpuManager the factor is 1.
    const double scale = Singleton::Exists<GpuManager>() ? GpuManager::Get().scaleFactor() : 1;
    for (int i = 0; i < numLayers; ++i) {
        auto layer = std::make_shared<platform::gpu::GpuGroup>();
        layer->setScaleX(scale);
        layer->setScaleY(scale);
        if (mContainer) mContainer->addChild(layer);
        mLayerList.push_back(std::move(layer));
    }
}

platform::gpu::GpuRoot* GpuUiManager::stage() const {
    if (!mContainer) return nullptr;
    auto* top = const_cast<platform::gpu::GpuNode*>(mContainer->top());
    return dynamic_cast<platform::gpu::GpuRoot*>(top);
}

GpuUiManager::LayerPtr GpuUiManager::getLayer(int layerNum) const {
    if (!inRange(layerNum)) {
        Debug::Error("Layer request is out of range: " + std::to_string(layerNum),
                     Debug::LEVEL_WARNING);
        return nullptr;
    }
    return mLayerList[static_cast<std::size_t>(layerNum)];
}

void GpuUiManager::addToLayer(int layerNum, const std::shared_ptr<platform::gpu::GpuNode>& obj) {
    if (const auto layer = getLayer(layerNum); layer && obj) layer->addChild(obj);
}

void GpuUiManager::removeFromLayer(int layerNum, const platform::gpu::GpuNode* obj) {
    if (!inRange(layerNum) || !obj) return;
    const auto& layer = mLayerList[static_cast<std::size_t>(layerNum)];
    if (obj->parent() == layer.get()) layer->removeChild(obj);
}

void GpuUiManager::setLayerScale(int layerNum, double scale) {
    if (!inRange(layerNum)) return;
    mLayerList[static_cast<std::size_t>(layerNum)]->setScaleX(scale);
    mLayerList[static_cast<std::size_t>(layerNum)]->setScaleY(scale);
}

GpuUiComponent* GpuUiManager::cached(std::type_index type) const {
    const auto it = mPopups.find(type);
    return it == mPopups.end() ? nullptr : it->second.get();
}

GpuUiComponent& GpuUiManager::getComponent(std::type_index type, const Factory& make) {
    auto& slot = mPopups[type];
    if (!slot) {
        // While make runs the slot is empty, so cached gives null for this class. The reference
        // survives other components being requested meanwhile, since inserting into a std::map
        // moves no entries.
        auto made = make();
        slot = std::move(made);
    }
    return *slot;
}

GpuUiComponent& GpuUiManager::show(std::type_index type, const Factory& make, int layerNum) {
    GpuUiComponent& component = getComponent(type, make);
    const int layer = layerNum == -1 ? mDefaultLayer : layerNum;
    // Recorded before the asset is added, because takeOff later looks for the asset on this layer.
    component.setUiLayer(layer);
    component.setConcreteClass(type);
    if (component.asset()) addToLayer(layer, component.asset());
    component.setVisible(true);
    component.onShow();
    if (const auto* root = stage()) component.updateLayout(root->width(), root->height());
    return component;
}

void GpuUiManager::takeOff(GpuUiComponent& component) {
    component.setVisible(false);
    if (component.asset()) removeFromLayer(component.uiLayer(), component.asset().get());
}

GpuUiComponent* GpuUiManager::hide(std::type_index type) {
    GpuUiComponent* component = cached(type);
    if (!component) return nullptr;
    takeOff(*component);
    component->onHide();
    return component;
}

void GpuUiManager::hideAll(int layerNum) {
    // The types are collected first, so that an onHide which makes or kills components does not
    // disturb the walk; hide looks each type up again and passes over one that has gone.
    std::vector<std::type_index> types;
    for (const auto& [type, component] : mPopups)
        if (component->visible() && (layerNum == -1 || component->uiLayer() == layerNum))
            types.push_back(type);
    for (const auto& type : types) hide(type);
}

void GpuUiManager::killAll(int layerNum) {
    // Hidden components count too, by their recorded layer number. Collecting comes first because
    // kill erases map entries.
    std::vector<std::type_index> types;
    for (const auto& [type, component] : mPopups)
        if (layerNum == -1 || component->uiLayer() == layerNum) types.push_back(type);
    for (const auto& type : types) kill(type);
}

bool GpuUiManager::isOnLayer(int layerNum, const GpuUiComponent& component) const {
    return component.uiLayer() == layerNum;
}

void GpuUiManager::kill(std::type_index type) {
    const auto it = mPopups.find(type);
    if (it == mPopups.end()) return;
    // Ownership leaves the map before disposal, so code run by dispose finds no cached instance.
    // The object is destroyed when this method returns, also after a caught error; onHide is not
    // called.
    std::unique_ptr<GpuUiComponent> component = std::move(it->second);
    mPopups.erase(it);
    takeOff(*component);
    try {
        component->dispose();
    } catch (const std::exception& error) {
        platform::Runtime::diagnostics().trace(
            std::string("A killed component failed to dispose: ") + error.what());
    }
}

void GpuUiManager::updateLayout(double w, double h) {
    std::vector<GpuUiComponent*> components;
    for (const auto& [type, component] : mPopups) components.push_back(component.get());
    for (auto* component : components) component->updateLayout(w, h);
}

// With A current, showing B moves A to the covered list and turns its background off; the on
// callbacks stay silent because dialog mode was on already. onHide marks the call from
// onHideDialog, where mCurrentDialog is null for a moment although the mode goes on.
void GpuUiManager::onShowDialog(Dialog* dialog, bool onHide) {
    if (!dialog || dialog == mCurrentDialog) return;
    const bool turnsOn = mCurrentDialog == nullptr && !onHide;
    if (mCurrentDialog) {
        mCurrentDialog->setBackgroundVisible(false);
        mCoveredDialogList.push_back(mCurrentDialog);
        mCurrentDialog = nullptr;
    }
    // Keeps a dialog from being both current and covered: with A under B, showing A again leaves B
    // covered and A current.
    std::erase(mCoveredDialogList, dialog);
    mCurrentDialog = dialog;
    dialog->setBackgroundVisible(true);
    if (turnsOn) mDialogModeOnCallbacks.call();
}

void GpuUiManager::onHideDialog(Dialog* dialog) {
    if (dialog && dialog == mCurrentDialog) {
        // Cleared first, so that the nested onShowDialog does not put the closing dialog on the
        // covered list and the off callbacks already see dialogModeOn as false.
        mCurrentDialog = nullptr;
        if (!mCoveredDialogList.empty()) {
            Dialog* next = mCoveredDialogList.back();
            mCoveredDialogList.pop_back();
            onShowDialog(next, true);
        } else {
            mDialogModeOffCallbacks.call();
        }
        return;
    }
    std::erase(mCoveredDialogList, dialog);
}

void GpuUiManager::showNativeMessage(const std::string& title, const std::string& message,
                                     const std::string& /*button1*/, Callback /*callback1*/,
                                     const std::string& /*button2*/, Callback /*callback2*/) {
    platform::Runtime::diagnostics().trace("Native Alert!! \"" + title + " - " + message + "\"");
}

}  // namespace tulvane
