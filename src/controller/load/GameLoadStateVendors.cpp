/*
 * Counts the requests still open, each answer taking one off, and the step is complete at zero.
 */
#include "controller/load/GameLoadStateVendors.h"

#include <algorithm>

#include "comm/GameActionManager.h"
#include "data/persistent/UserDataObject.h"
#include "framework/data/DataManager.h"

namespace tulvane {

double GameLoadStateVendors::progress() {
    // From 0, steps of 0.001 reach the 0.9 cap after about 900 readings.
    mProgress = std::min(MAX_PROGRESS, mProgress + PROGRESS_STEP);
    return mProgress;
}

void GameLoadStateVendors::onAnswer() {
    --mNumLoading;
}

void GameLoadStateVendors::startLoad() {
    mProgress = 0;
    // The one is for the category tree; a player with a location waits for two answers.
    mNumLoading = 1;
    auto& actions = GameActionManager::Get();
    // Counted before the request: a local-mode answer arrives at once.
    const auto me = UserDataObject::Me();
    if (me && me->hasLocation()) ++mNumLoading;
    actions.getCategoryTree(Callback::Member(this, &GameLoadStateVendors::onAnswer));
    if (me && me->hasLocation()) {
        const LatLong& at = me->location();
        actions.getItems(at.lat(), at.long_(), Value::Null(),
                         Callback::Member(this, &GameLoadStateVendors::onAnswer));
    }
    DataManager::Get().triggerSaveNow();
}

}  // namespace tulvane
