#include "controller/GameDeviceManager.h"

namespace tulvane {

void GameDeviceManager::onActivate() {
    // The daily bonus is offered here once the shared popups exist; until then an
    // activation is the base's.
    DeviceManager::onActivate();
}

}  // namespace tulvane
