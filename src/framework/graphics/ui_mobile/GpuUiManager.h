#pragma once

#include <memory>

#include "framework/core/Singleton.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane {

// The UI manager of the GPU stage: the five UI layers inside one GPU layer.
class GpuUiManager : public Singleton {
    TULVANE_SINGLETON(GpuUiManager, Singleton)

public:
    explicit GpuUiManager(Token token) : Singleton(token) {}
    static GpuUiManager& Get() { return Singleton::GetIfExists<GpuUiManager>(); }

    // Follows the stage's size from now on.
    virtual void init();
    virtual void setup(std::shared_ptr<platform::gpu::GpuGroup> container) {
        container_ = std::move(container);
    }
    const std::shared_ptr<platform::gpu::GpuGroup>& container() const { return container_; }
    bool initialised() const { return initialised_; }

private:
    std::shared_ptr<platform::gpu::GpuGroup> container_;
    bool initialised_ = false;
};

}  // namespace tulvane
