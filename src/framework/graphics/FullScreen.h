#pragma once

#include <map>
#include <memory>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "platform/gpu/GpuNode.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// The native stage's scale mode and full-screen state, with a toggle that GPU buttons
// can be made into. On the device the state is never changed, but a request that
// differs from it still reaches the change callbacks.
class FullScreen : public Singleton {
    TULVANE_SINGLETON(FullScreen, Singleton)

public:
    explicit FullScreen(Token token) : Singleton(token) {}
    ~FullScreen() override;
    static FullScreen& Get() { return Singleton::Get<FullScreen>(); }
    static void Toggle();
    static void ToggleRescale();

    // Scale mode "noScale" with `bRescale`, else "showAll".
    void init(platform::Stage& stage, bool bRescale = false);
    // `bRescale` has no effect.
    void enable(bool bEnabled = true, bool bRescale = false);
    void disable() { enable(false); }
    bool enabled() const;
    // The native stage's size in full screen.
    int width() const;
    int height() const;

    // Adding returns the callback as listed (a copy of it removes it).
    Callback addChangeCallback(Callback callback, Value context = Value());
    bool removeChangeCallback(const Callback& callback, const Value& context = Value());

    // A touch that begins on the object toggles full screen at the next release of
    // the pointer anywhere on the native stage.
    void setupGpuDisplayObject(const std::shared_ptr<platform::gpu::GpuNode>& displayObject);
    void cleanupGpuDisplayObject(const platform::gpu::GpuNode* displayObject);

protected:
    platform::Stage* mStage = nullptr;
    CallbackList mChangeCallbackList;

private:
    struct Hook {
        std::weak_ptr<platform::gpu::GpuNode> node;
        platform::Signal<const platform::gpu::GpuTouchEvent&>::Id id = 0;
    };

    void onButtonTouched(const platform::gpu::GpuTouchEvent& event);
    void onStagePointer(const platform::PointerEvent& event);
    void stopWaitingForRelease();
    static void Unhook(const Hook& hook);

    std::map<const platform::gpu::GpuNode*, Hook> hooks_;
    platform::Signal<const platform::PointerEvent&>::Id releaseHook_ = 0;
};

}  // namespace tulvane
