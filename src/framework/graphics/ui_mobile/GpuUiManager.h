#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuRoot.h"

namespace tulvane {

// The UI manager of the GPU stage: exactly one instance of each component class, made
// on first use and kept until killed, shown on one of a fixed number of UI layers
// (GPU sprites inside one container, layer 0 lowest), hidden, laid out at every
// resize, and the platform's alerts. Classes are given as template arguments, so a
// class that is not a GPU component does not compile.
class GpuUiManager : public Singleton {
    TULVANE_SINGLETON(GpuUiManager, Singleton)

public:
    static constexpr int UPDATE_SCALE = 0;
    static constexpr int UPDATE_RELATIVELAYOUT = 1;
    using LayerPtr = std::shared_ptr<platform::gpu::GpuGroup>;
    using Factory = std::function<std::unique_ptr<GpuUiComponent>()>;

    explicit GpuUiManager(Token token) : Singleton(token) {}
    ~GpuUiManager() override;
    static GpuUiManager& Get();

    // Follows the stage's size from now on.
    virtual void init();
    bool initialised() const { return initialised_; }

    int defaultLayer() const { return mDefaultLayer; }
    void setDefaultLayer(int layer) { mDefaultLayer = layer; }
    int topLayer() const { return mNumLayers - 1; }
    const LayerPtr& container() const { return mContainer; }
    // The stage the container is on; null when it is on none.
    platform::gpu::GpuRoot* stage() const;

    // Null, with a warning, for a layer out of range.
    LayerPtr getLayer(int layerNum) const;
    void addToLayer(int layerNum, const std::shared_ptr<platform::gpu::GpuNode>& obj);
    void removeFromLayer(int layerNum, const platform::gpu::GpuNode* obj);
    void setLayerScale(int layerNum, double scale = 1);

    template <class T>
    T& getComponent() {
        static_assert(std::is_base_of_v<GpuUiComponent, T>);
        return static_cast<T&>(getComponent(typeid(T), [] { return std::make_unique<T>(); }));
    }
    template <class T>
    T& show(int layerNum = -1) {
        static_assert(std::is_base_of_v<GpuUiComponent, T>);
        return static_cast<T&>(show(
            typeid(T), [] { return std::make_unique<T>(); }, layerNum));
    }
    template <class T>
    T* hide() {
        return static_cast<T*>(hide(typeid(T)));
    }
    template <class T>
    void kill() {
        kill(typeid(T));
    }
    template <class T>
    T* cached() const {
        return static_cast<T*>(cached(typeid(T)));
    }

    GpuUiComponent& getComponent(std::type_index type, const Factory& make);
    GpuUiComponent& show(std::type_index type, const Factory& make, int layerNum = -1);
    // Invisible, off its layer, `onHide` (also when hidden already); null and nothing
    // made for a class without an instance.
    GpuUiComponent* hide(std::type_index type);
    GpuUiComponent* cached(std::type_index type) const;
    void hideAll(int layerNum = -1);
    void killAll(int layerNum = -1);
    bool isOnLayer(int layerNum, const GpuUiComponent& component) const;
    // Off its layer and disposed (an error of the disposal is ignored), then forgotten.
    void kill(std::type_index type);

    // Dialogs: any object with a writable background flag.
    struct Dialog {
        virtual ~Dialog() = default;
        virtual void setBackgroundVisible(bool on) = 0;
    };
    bool dialogModeOn() const { return mCurrentDialog != nullptr; }
    void addDialogModeOnCallback(Callback callback) {
        mDialogModeOnCallbacks.add(std::move(callback));
    }
    void addDialogModeOffCallback(Callback callback) {
        mDialogModeOffCallbacks.add(std::move(callback));
    }
    void removeDialogModeOnCallback(const Callback& callback) {
        mDialogModeOnCallbacks.remove(callback);
    }
    void removeDialogModeOffCallback(const Callback& callback) {
        mDialogModeOffCallbacks.remove(callback);
    }
    void onShowDialog(Dialog* dialog, bool onHide = false);
    void onHideDialog(Dialog* dialog);

    virtual void showErrorPopup(const std::string& /*message*/ = "") {}
    void resize(double w, double h) { updateLayout(w, h); }

    const std::string& buttonClickSoundId() const { return mButtonClickSoundId; }
    void setButtonClickSoundId(std::string id) { mButtonClickSoundId = std::move(id); }
    const std::string& dialogAcceptSoundId() const { return mDialogAcceptSoundId; }
    void setDialogAcceptSoundId(std::string id) { mDialogAcceptSoundId = std::move(id); }
    const std::string& dialogCancelSoundId() const { return mDialogCancelSoundId; }
    void setDialogCancelSoundId(std::string id) { mDialogCancelSoundId = std::move(id); }
    const std::string& dialogShowSoundId() const { return mDialogShowSoundId; }
    void setDialogShowSoundId(std::string id) { mDialogShowSoundId = std::move(id); }
    const std::string& dialogHideSoundId() const { return mDialogHideSoundId; }
    void setDialogHideSoundId(std::string id) { mDialogHideSoundId = std::move(id); }

    // Writes one debug line; shows nothing and calls nothing.
    virtual void showNativeMessage(const std::string& title, const std::string& message,
                                   const std::string& button1 = "OK", Callback callback1 = nullptr,
                                   const std::string& button2 = "", Callback callback2 = nullptr);

protected:
    void layerSetup(LayerPtr container, int numLayers, int defaultLayer);
    // Every cached instance, shown or not.
    void updateLayout(double w, double h);

private:
    bool inRange(int layerNum) const {
        return layerNum >= 0 && layerNum < static_cast<int>(mLayerList.size());
    }
    void takeOff(GpuUiComponent& component);

    LayerPtr mContainer;
    std::vector<LayerPtr> mLayerList;
    std::map<std::type_index, std::unique_ptr<GpuUiComponent>> mPopups;
    int mDefaultLayer = 0;
    int mNumLayers = 0;
    std::vector<Dialog*> mCoveredDialogList;
    Dialog* mCurrentDialog = nullptr;
    CallbackList mDialogModeOnCallbacks;
    CallbackList mDialogModeOffCallbacks;
    std::string mButtonClickSoundId, mDialogAcceptSoundId, mDialogCancelSoundId, mDialogShowSoundId,
        mDialogHideSoundId;
    bool initialised_ = false;
};

}  // namespace tulvane
