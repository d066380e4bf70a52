/*
 * The fallback start only logs a warning and leaves mIsComplete false.
 */
#include "framework/comm/load/LoadState.h"

#include "framework/core/debug/Debug.h"

namespace tulvane {

void LoadState::startLoad() {
    Debug::Warning("You must override startLoad()!!");
}

}  // namespace tulvane
