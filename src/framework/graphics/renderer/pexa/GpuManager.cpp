#include "framework/graphics/renderer/pexa/GpuManager.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

GpuManager::GpuManager(Token token) : BaseListManager(token) {
    // The stage root announces itself once the main loop turns.
    platform::Runtime::completions().post([this] { onRootReady(); });
}

void GpuManager::addReadyCallback(Callback callback) {
    readyCallback_ = std::move(callback);
}

void GpuManager::onRootReady() {
    for (int i = 0; i < NUM_LAYERS; ++i)
        layers_[static_cast<std::size_t>(i)] = std::make_unique<GpuLayer>(i);
    ready_ = true;
    if (pendingStop_) {
        pendingStop_ = false;
        rendering_ = false;
    }
    if (readyCallback_) {
        Callback callback = readyCallback_;
        FunctionUtil::CallWithOptionalArgs(callback);
    }
}

GpuLayer* GpuManager::getLayer(int index) {
    if (index < 0 || index >= NUM_LAYERS) return nullptr;
    return layers_[static_cast<std::size_t>(index)].get();
}

void GpuManager::start() {
    pendingStop_ = false;
    rendering_ = true;
}

void GpuManager::stop() {
    // A stop before the stage exists takes effect when it does.
    if (!ready_) {
        pendingStop_ = true;
        return;
    }
    rendering_ = false;
}

}  // namespace tulvane
