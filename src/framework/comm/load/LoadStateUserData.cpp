/*
 * Completion waits for the data manager's callback, and saving is started there, not in startLoad,
 * so it follows the load.
 */
#include "framework/comm/load/LoadStateUserData.h"

#include "framework/core/SessionData.h"
#include "framework/data/DataManager.h"

namespace tulvane {

void LoadStateUserData::startLoad() {
    DataManager::Get().load(SessionData::Get().myUserId(),
                            Callback::Member(this, &LoadStateUserData::onLoaded));
}

void LoadStateUserData::onLoaded() {
    DataManager::Get().startAutoSave();
    mIsComplete = true;
}

}  // namespace tulvane
