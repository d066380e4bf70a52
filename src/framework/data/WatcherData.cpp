/*
 * Compares watchers by their raw change bits first, then by their callbacks' function.
 */
#include "framework/data/WatcherData.h"

namespace tulvane {

bool WatcherData::equals(const WatcherData& watcherData) const {
    return mBitField.rawBits() == watcherData.mBitField.rawBits() &&
           mCallback.sameFunction(watcherData.mCallback);
}

}  // namespace tulvane
