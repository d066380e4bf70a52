#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/graphics/ui/UiComponent.h"
#include "framework/graphics/ui/UiComponentClass.h"
#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplayStage.h"

namespace tulvane {

class DialogComponent;

// The UI manager of the older UI framework on the runtime's own display list: numbered
// layers (layer 0 at the bottom) in a container a subclass sets up, one cached
// instance per component class, a stack of dialogs of which only the topmost shows its
// dimmer, callbacks for the start and end of dialog mode, the sound ids the widgets
// play, and a custom pointer cursor.
//
// Nothing registers it beforehand, so its first `Get` raises the registry's assertion
// for an instance that does not exist yet, and then makes one.
class UiManager : public Singleton {
    TULVANE_SINGLETON(UiManager, Singleton)

public:
    static constexpr int UPDATE_SCALE = 0;
    static constexpr int UPDATE_RELATIVELAYOUT = 1;

    explicit UiManager(Token token);
    ~UiManager() override;
    static UiManager& Get() { return Singleton::GetIfExists<UiManager>(); }

    int defaultLayer() const { return mDefaultLayer; }
    void setDefaultLayer(int layer) { mDefaultLayer = layer; }
    int topLayer() const { return mNumLayers - 1; }
    // The stage the container is on; null before set-up or while it is off the stage.
    platform::display::DisplayStage* stage() const;

    // Null (after a warning) for a layer out of range.
    platform::display::DisplayGroup* getLayer(int layerNum) const;
    void addToLayer(int layerNum, const std::shared_ptr<platform::display::DisplayNode>& obj);
    void removeFromLayer(int layerNum, platform::display::DisplayNode* obj);

    // The one instance of the class, made on first use.
    UiComponent* getComponent(const UiComponentClass& popupClass);
    UiComponent* show(const UiComponentClass& popupClass, int layerNum = -1);
    // The instance, or null when none was made.
    UiComponent* hide(const UiComponentClass& popupClass);
    void hideAll(int layerNum = -1);
    bool isOnLayer(int layerNum, const UiComponent& component) const;
    void kill(const UiComponentClass& popupClass);

    template <class T>
    T& getComponent() {
        return static_cast<T&>(*getComponent(UiComponentClass::Of<T>()));
    }
    template <class T>
    T& show(int layerNum = -1) {
        return static_cast<T&>(*show(UiComponentClass::Of<T>(), layerNum));
    }
    template <class T>
    T* hide() {
        return static_cast<T*>(hide(UiComponentClass::Of<T>()));
    }
    template <class T>
    void kill() {
        kill(UiComponentClass::Of<T>());
    }

    bool dialogModeOn() const { return mCurrentDialog != nullptr; }
    DialogComponent* currentDialog() const { return mCurrentDialog; }
    const std::vector<DialogComponent*>& coveredDialogs() const { return mCoveredDialogList; }
    Callback addDialogModeOnCallback(Callback fn) { return mDialogModeOnCallbacks.add(fn); }
    Callback addDialogModeOffCallback(Callback fn) { return mDialogModeOffCallbacks.add(fn); }
    void removeDialogModeOnCallback(const Callback& fn) { mDialogModeOnCallbacks.remove(fn); }
    void removeDialogModeOffCallback(const Callback& fn) { mDialogModeOffCallbacks.remove(fn); }
    // Dialogs report here as they show and hide.
    void onShowDialog(DialogComponent& dialog, bool onHide = false);
    void onHideDialog(DialogComponent& dialog);
    // A dialog that ends leaves the stack: the current one as if it were hidden.
    void forgetDialog(DialogComponent& dialog);

    // The cursor is a symbol of a loaded movie, drawn into a bitmap and registered as
    // the native cursor "myCursor".
    void showCursor(const std::string& mcID, const std::string& assetKey,
                    const std::optional<std::string>& frameLabel = std::nullopt);
    void removeCursor();

    // A hook for a subclass; shows nothing here.
    virtual void showErrorPopup(const std::string& message = "");
    // Called with the stage size at every resize.
    void resize(double width, double height);

    const std::optional<std::string>& buttonClickSoundId() const { return mButtonClickSoundId; }
    void setButtonClickSoundId(std::optional<std::string> id) { mButtonClickSoundId = id; }
    const std::optional<std::string>& dialogAcceptSoundId() const { return mDialogAcceptSoundId; }
    void setDialogAcceptSoundId(std::optional<std::string> id) { mDialogAcceptSoundId = id; }
    const std::optional<std::string>& dialogCancelSoundId() const { return mDialogCancelSoundId; }
    void setDialogCancelSoundId(std::optional<std::string> id) { mDialogCancelSoundId = id; }
    const std::optional<std::string>& dialogShowSoundId() const { return mDialogShowSoundId; }
    void setDialogShowSoundId(std::optional<std::string> id) { mDialogShowSoundId = id; }
    const std::optional<std::string>& dialogHideSoundId() const { return mDialogHideSoundId; }
    void setDialogHideSoundId(std::optional<std::string> id) { mDialogHideSoundId = id; }

    // Only traces the alert: this framework shows no native alerts.
    void showNativeMessage(const std::string& title, const std::string& message,
                           const std::string& button1 = "OK", const Callback& callback1 = {},
                           const std::optional<std::string>& button2 = std::nullopt,
                           const Callback& callback2 = {});

protected:
    // For a subclass's set-up: `numLayers` empty layers added to the container, layer
    // 0 first; on a mobile build the stage's touch input becomes `inputMode`.
    void innerSetup(std::shared_ptr<platform::display::DisplayGroup> container, int numLayers,
                    int defaultLayer, const std::optional<std::string>& inputMode = std::nullopt);
    virtual void updateScale(double width, double height);
    virtual void updateLayout(double width, double height);

    int mResizeMode = UPDATE_RELATIVELAYOUT;

private:
    bool inRange(int layerNum) const;
    void dropFromCovered(DialogComponent& dialog);
    void takeOffLayer(UiComponent& component);

    std::shared_ptr<platform::display::DisplayGroup> mContainer;
    std::vector<std::shared_ptr<platform::display::DisplayGroup>> mLayerList;
    std::unordered_map<std::type_index, std::unique_ptr<UiComponent>> mPopups;
    int mDefaultLayer = 0;
    int mNumLayers = 0;
    std::vector<DialogComponent*> mCoveredDialogList;
    DialogComponent* mCurrentDialog = nullptr;
    CallbackList mDialogModeOnCallbacks;
    CallbackList mDialogModeOffCallbacks;
    std::optional<std::string> mButtonClickSoundId;
    std::optional<std::string> mDialogAcceptSoundId;
    std::optional<std::string> mDialogCancelSoundId;
    std::optional<std::string> mDialogShowSoundId;
    std::optional<std::string> mDialogHideSoundId;
};

}  // namespace tulvane
