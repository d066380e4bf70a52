/*
 * Keeps the buttons a component wants to hear in one list and its live connections in another, so
 * registering does not connect anything yet. A show turns registrations into hooks, and a hide
 * takes down the hooks of the registrations it finds. Both match a pair by the same button and the
 * same function. Disposing or destroying the component disconnects straight from the hook list,
 * whatever the registrations say by then.
 */
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"

#include <algorithm>

#include "framework/graphics/ui_mobile/GpuUiManager.h"

namespace tulvane {

GpuUiComponent::GpuUiComponent(std::shared_ptr<platform::gpu::GpuGroup> obj)
    : mDisplayObject(std::move(obj)) {}

GpuUiComponent::~GpuUiComponent() {
    for (const Hook& hook : mHooks) hook.button->triggered.disconnect(hook.id);
}

void GpuUiComponent::dispose() {
    if (mDisplayObject) {
        mDisplayObject->removeFromParent();
        mDisplayObject->dispose();
        mDisplayObject.reset();
    }
    for (const Hook& hook : mHooks) hook.button->triggered.disconnect(hook.id);
    mHooks.clear();
    mButtons.clear();
}

bool GpuUiComponent::visible() const {
    return mDisplayObject && mDisplayObject->visible();
}

void GpuUiComponent::setVisible(bool on) {
    if (mDisplayObject) mDisplayObject->setVisible(on);
}

void GpuUiComponent::onShow() {
    setupButtonCallback();
}

void GpuUiComponent::onHide() {
    clearButtonCallbacks();
}

void GpuUiComponent::hideFromUiManager() {
    if (mConcreteClass) GpuUiManager::Get().hide(*mConcreteClass);
}

bool GpuUiComponent::isButtonRegistered(const ButtonPtr& button, const Callback& callback) const {
    return std::any_of(mButtons.begin(), mButtons.end(), [&](const Registration& r) {
        return r.button == button && r.callback.sameFunction(callback);
    });
}

void GpuUiComponent::unregisterButton(const ButtonPtr& button, const Callback& callback) {
    std::erase_if(mButtons, [&](const Registration& r) {
        return r.button == button && r.callback.sameFunction(callback);
    });
}

void GpuUiComponent::registerButton(const ButtonPtr& button, Callback callback,
                                    bool unregisterOld) {
    if (!button) return;
    // With the old pair removed first, registering twice leaves one entry. Without it the pair can
    // stand twice, which still gives one hook.
    if (unregisterOld) unregisterButton(button, callback);
    mButtons.push_back({button, std::move(callback)});
}

std::vector<GpuUiComponent::Hook>::iterator GpuUiComponent::findHook(const Registration& r) {
    return std::find_if(mHooks.begin(), mHooks.end(), [&](const Hook& h) {
        return h.button == r.button && h.callback.sameFunction(r.callback);
    });
}

void GpuUiComponent::setupButtonCallback() {
    for (const Registration& r : mButtons) {
        // A listener is added to an event once, however often it is asked for.
        if (findHook(r) != mHooks.end()) continue;
        // The listener owns a copy of the callback, because the registration it came from can move
        // or vanish when the list changes.
        const Callback callback = r.callback;
        const auto id = r.button->triggered.connect([callback] { callback.invoke(); });
        mHooks.push_back({r.button, r.callback, id});
    }
}

void GpuUiComponent::clearButtonCallbacks() {
    for (const Registration& r : mButtons) {
        const auto hook = findHook(r);
        if (hook == mHooks.end()) continue;
        hook->button->triggered.disconnect(hook->id);
        // Erasing here does not disturb the loop, which walks the registrations. The id is used
        // first because it goes with the hook.
        mHooks.erase(hook);
    }
}

}  // namespace tulvane
