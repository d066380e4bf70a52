#pragma once

#include <array>
#include <memory>

#include "framework/core/list/BaseListManager.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/renderer/pexa/GpuLayer.h"

namespace tulvane {

// Owner of the GPU stage: five layers, one ready callback, the UI scale factor and
// start and stop of rendering. Creating it builds the stage; the stage becomes ready
// on a later turn of the main loop, never inside the start-up.
class GpuManager : public BaseListManager {
    TULVANE_SINGLETON(GpuManager, BaseListManager)

  public:
    static constexpr int LAYER_BACK = 0;
    static constexpr int LAYER_GAME = 1;
    static constexpr int LAYER_GAME_HUD = 2;
    static constexpr int LAYER_FX = 3;
    static constexpr int LAYER_CURSOR = 4;
    static constexpr int NUM_LAYERS = 5;

    explicit GpuManager(Token token);
    static GpuManager& Get() { return Singleton::Get<GpuManager>(); }

    // One callback: a later call replaces it; called once when the stage is ready
    // (never when added after that).
    void addReadyCallback(Callback callback);
    bool isReady() const { return ready_; }
    GpuLayer* getLayer(int index);
    GpuLayer* getGpuLayer() { return &root_; }

    double scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(double scale) { scaleFactor_ = scale; }

    void start();
    void stop();
    bool rendering() const { return rendering_; }

  private:
    void onRootReady();

    Callback readyCallback_;
    bool ready_ = false;
    bool rendering_ = true;
    bool pendingStop_ = false;
    double scaleFactor_ = 1;
    GpuLayer root_{-1};
    std::array<std::unique_ptr<GpuLayer>, NUM_LAYERS> layers_;
};

}  // namespace tulvane
