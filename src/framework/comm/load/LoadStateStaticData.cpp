/*
 * Hands two member callbacks to the static-data manager: one traces each arrived file, the other
 * completes the step.
 */
#include "framework/comm/load/LoadStateStaticData.h"

#include <cmath>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/data/StaticDataManager.h"

namespace tulvane {

double LoadStateStaticData::progress() {
    return StaticDataManager::Get().progress();
}

void LoadStateStaticData::startLoad() {
    StaticDataManager::Get().loadData(Callback::Member(this, &LoadStateStaticData::onLoaded),
                                      Callback::Member(this, &LoadStateStaticData::onFileLoaded));
}

void LoadStateStaticData::onLoaded() {
    mIsComplete = true;
    Debug::DTrace(true, status() + " done");
}

void LoadStateStaticData::onFileLoaded(const std::string& key) {
    // Rounded down, so 100% is traced only once the progress has reached 1: 0.996 gives 99%.
    const double percent = std::floor(StaticDataManager::Get().progress() * 100);
    Debug::DTrace(true, status() + " " + key + " (" + Lang::NumberToText(percent) + "%)");
}

}  // namespace tulvane
