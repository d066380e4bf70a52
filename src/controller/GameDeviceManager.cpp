/*
 * Checks on activation whether the current user's records are loaded, without creating a data
 * manager for it, then runs the base handling.
 */
#include "controller/GameDeviceManager.h"

#include "framework/core/SessionData.h"
#include "framework/data/DataManager.h"

namespace tulvane {

void GameDeviceManager::onActivate() {
    if (Singleton::Exists<DataManager>() &&
        DataManager::Get().getIsUserLoaded(SessionData::Get().myUserId()))
        OfferDailyBonus();
    DeviceManager::onActivate();
}

void GameDeviceManager::OfferDailyBonus() {}

}  // namespace tulvane
