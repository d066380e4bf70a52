#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/list/BaseListManager.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/renderer/pexa/GpuStage.h"
#include "platform/gpu/GlSurface.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuGroup.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// Owner of the one GPU display list: creating the manager builds the display list and
// starts it rendering; its root arrives on a later turn of the main loop, never
// inside the start-up. Then the stage follows the native stage's size, the five layer
// containers are added to it (a higher number above a lower one), and the one ready
// callback runs. Layers exist only from that moment on.
class GpuManager : public BaseListManager {
    TULVANE_SINGLETON(GpuManager, BaseListManager)

public:
    static constexpr int LAYER_BACK = 0;
    static constexpr int LAYER_GAME = 1;
    static constexpr int LAYER_GAME_HUD = 2;
    static constexpr int LAYER_FX = 3;
    static constexpr int LAYER_CURSOR = 4;
    static constexpr int NUM_LAYERS = 5;
    // Root frames the context-restore step waits before it forces a resize.
    static constexpr int MAX_CONTEXT_FRAME_COUNT = 3;

    using LayerPtr = std::shared_ptr<platform::gpu::GpuGroup>;
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;

    explicit GpuManager(Token token);
    ~GpuManager() override;
    static GpuManager& Get() { return Singleton::Get<GpuManager>(); }

    // One callback: a later call replaces the one stored; it runs once, when the
    // layers have been built. One stored after that is never called.
    void addReadyCallback(Callback callback);
    bool isReady() const { return mGpuStage != nullptr; }

    double scaleFactor() const { return mScaleFactor; }
    void setScaleFactor(double scale) { mScaleFactor = scale; }

    // The container of a layer 0..4; null for another number or before the root.
    LayerPtr getLayer(int layer) const;
    // The root; null before it has arrived.
    const std::shared_ptr<GpuStage>& getGpuLayer() const { return mGpuStage; }
    int gameWidth() const;
    int gameHeight() const;
    platform::gpu::GpuDisplay* current() const { return mGpu.get(); }

    // Clears a pending stop and starts rendering.
    void start();
    // Stops rendering; before the root has arrived the stop is also remembered, so
    // that the root's arrival does not start it again.
    void stop();
    bool rendering() const { return mGpu && mGpu->isStarted(); }

    // On top for -1. Nothing happens for a layer that does not exist (yet).
    void addChildToLayer(int layer, NodePtr child, int atIndex = -1);
    void removeChildFromLayer(int layer, const platform::gpu::GpuNode* child);
    // Every layer visible again (the in-app restart).
    void reset();

    // The playback speed of stage objects: 0 while paused, else the speed set. A
    // change of either hands the speed to every stage object in the active list
    // (not to those still waiting to join it).
    void setAnimPaused(bool paused);
    double animPlaybackSpeed() const { return mAnimsPaused ? 0 : mAnimPlaybackSpeed; }
    void setAnimPlaybackSpeed(double speed);

    // After the GPU context comes back: counts the root's frames and, once more than
    // MAX_CONTEXT_FRAME_COUNT have passed, forces a resize through the stage manager
    // so that everything lays itself out again. Nothing without the root.
    void startContextRestore();

    // Per-layer filter records: ids count from 1 per layer and are never reused.
    // Nothing draws them.
    int addFilter(int layer, Value filter);
    void removeFilter(int layer, int id);
    void updateFilters(int layer);
    // The layer's filters in id order (empty for a layer without a record).
    const std::vector<Value>& filterList(int layer) const;
    bool filtersChanged(int layer) const;

protected:
    // The steps of building the display list. They run from the constructor, where
    // C++ calls this class's own; they are virtual for kinds made later.
    virtual void initSystem();
    virtual void initGpu(platform::Stage& nativeStage, platform::GlSurface* gpuSurface);
    virtual void createGpu(platform::Stage& nativeStage, platform::GlSurface* gpuSurface);
    virtual void onResize(double w, double h);
    virtual void onQuality(std::string quality);
    void customUpdate(double dt) override;

private:
    struct FilterRecord {
        int nextId = 0;
        std::map<int, Value> filters;
        bool changed = false;
    };

    void onRootCreated();
    void onContextCreated() {}
    bool validLayer(int layer) const { return layer >= 0 && layer < NUM_LAYERS; }
    void rebuildFilterList(int layer);
    void handSpeedToStageObjects();
    void onContextFrame();
    void stopContextCount();

    std::vector<LayerPtr> mLayerList;
    std::array<std::vector<Value>, NUM_LAYERS> mFilterList;
    std::array<std::optional<FilterRecord>, NUM_LAYERS> mFilterSourceList;
    std::unique_ptr<platform::gpu::GpuDisplay> mGpu;
    platform::gpu::GpuRect mViewPortRectangle;
    std::shared_ptr<GpuStage> mGpuStage;
    Callback mReadyCallback;
    bool mPendingStop = false;
    double mScaleFactor = 1;
    bool mAnimsPaused = false;
    double mAnimPlaybackSpeed = 1;
    int mContextDelayCount = 0;
    platform::Signal<platform::gpu::GpuRoot&>::Id rootHook_ = 0;
    platform::Signal<double>::Id contextFrameHook_ = 0;
};

}  // namespace tulvane
