#pragma once

#include "framework/core/Singleton.h"
#include "framework/graphics/renderer/pexa/GpuLayer.h"

namespace tulvane {

// The UI manager of the GPU stage: the five UI layers inside one GPU layer.
class GpuUiManager : public Singleton {
    TULVANE_SINGLETON(GpuUiManager, Singleton)

  public:
    explicit GpuUiManager(Token token) : Singleton(token) {}
    static GpuUiManager& Get() { return Singleton::GetIfExists<GpuUiManager>(); }

    // Follows the stage's size from now on.
    virtual void init();
    virtual void setup(GpuLayer* container) { container_ = container; }
    GpuLayer* container() const { return container_; }
    bool initialised() const { return initialised_; }

  private:
    GpuLayer* container_ = nullptr;
    bool initialised_ = false;
};

}  // namespace tulvane
