#pragma once

#include "framework/core/device/DeviceManager.h"

namespace tulvane {

// The game's device manager: an activation also offers the daily bonus once the
// player's records are loaded; a deactivation and the program's end also put the
// device cache's local manifest on disk, since the program may not run again until
// the next start.
class GameDeviceManager : public DeviceManager {
    TULVANE_SINGLETON(GameDeviceManager, DeviceManager)

public:
    explicit GameDeviceManager(Token token) : DeviceManager(token) {}
    static GameDeviceManager& Get() { return Singleton::Get<GameDeviceManager>(); }

    void onActivate() override;
    void onDeactivate() override;
    void onExiting() override;

private:
    static void WriteCacheManifest();
};

}  // namespace tulvane
