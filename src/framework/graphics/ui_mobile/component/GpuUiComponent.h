#pragma once

#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "platform/controls/TapButton.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane {

// A screen, HUD, popup or play widget on the GPU stage: one display container (as a
// rule a generated layout) and the buttons it reacts to. Buttons are hooked to their
// callbacks only while the component is shown: the UI manager calls `onShow` after
// showing it and `onHide` after hiding it.
class GpuUiComponent : public Instance {
public:
    using ButtonPtr = std::shared_ptr<platform::controls::TapButton>;

    explicit GpuUiComponent(std::shared_ptr<platform::gpu::GpuGroup> obj);
    ~GpuUiComponent() override;
    GpuUiComponent(const GpuUiComponent&) = delete;
    GpuUiComponent& operator=(const GpuUiComponent&) = delete;

    // Disposes the display object with its tree, then unhooks and forgets every button.
    virtual void dispose();
    virtual const std::shared_ptr<platform::gpu::GpuGroup>& asset() const { return mDisplayObject; }
    // False without a display object, which also ignores a change.
    virtual bool visible() const;
    virtual void setVisible(bool on);
    virtual void onShow();
    virtual void onHide();
    // Asks the UI manager to hide the class it was shown as; nothing before a show.
    virtual void hideFromUiManager();
    virtual int uiLayer() const { return mUiLayer; }
    virtual void setUiLayer(int layer) { mUiLayer = layer; }
    virtual const std::optional<std::type_index>& concreteClass() const { return mConcreteClass; }
    virtual void setConcreteClass(std::type_index type) { mConcreteClass = type; }
    // Called with the stage size after every show and resize.
    virtual void updateLayout(double /*w*/, double /*h*/) {}

protected:
    bool isButtonRegistered(const ButtonPtr& button, const Callback& callback) const;
    // Edits only the registry: a callback hooked at the moment stays hooked.
    void unregisterButton(const ButtonPtr& button, const Callback& callback);
    // Hooked from the next `onShow` on.
    void registerButton(const ButtonPtr& button, Callback callback, bool unregisterOld = true);
    void setupButtonCallback();
    void clearButtonCallbacks();

    std::shared_ptr<platform::gpu::GpuGroup> mDisplayObject;

private:
    struct Registration {
        ButtonPtr button;
        Callback callback;
    };
    // A callback listening to a button's `triggered` event.
    struct Hook {
        ButtonPtr button;
        Callback callback;
        platform::Signal<>::Id id;
    };

    std::vector<Hook>::iterator findHook(const Registration& r);

    int mUiLayer = -1;
    std::optional<std::type_index> mConcreteClass;
    std::vector<Registration> mButtons;
    std::vector<Hook> mHooks;
};

}  // namespace tulvane
