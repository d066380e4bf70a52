#include "controller/GameDeviceManager.h"

#include <memory>

#include "framework/comm/AssetManager.h"
#include "framework/comm/MobileCache.h"

namespace tulvane {

void GameDeviceManager::onActivate() {
    // The daily bonus is offered here once the shared popups exist; until then an
    // activation is the base's.
    DeviceManager::onActivate();
}

void GameDeviceManager::onDeactivate() {
    DeviceManager::onDeactivate();
    WriteCacheManifest();
}

void GameDeviceManager::onExiting() {
    DeviceManager::onExiting();
    WriteCacheManifest();
}

void GameDeviceManager::WriteCacheManifest() {
    if (!Singleton::Exists<AssetManager>()) return;
    if (const auto cache = std::dynamic_pointer_cast<MobileCache>(AssetManager::Get().localCache()))
        cache->writeManifestNow();
}

}  // namespace tulvane
