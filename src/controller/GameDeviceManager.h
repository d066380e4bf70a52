#pragma once

#include "framework/core/device/DeviceManager.h"

namespace tulvane {

// The game's device manager: an activation also offers the daily bonus once the
// player's records are loaded.
class GameDeviceManager : public DeviceManager {
    TULVANE_SINGLETON(GameDeviceManager, DeviceManager)

public:
    explicit GameDeviceManager(Token token) : DeviceManager(token) {}
    static GameDeviceManager& Get() { return Singleton::Get<GameDeviceManager>(); }

    void onActivate() override;

private:
    static void OfferDailyBonus();
};

}  // namespace tulvane
