/*
 * Runs the callback, if there is one, before init returns.
 */
#include "framework/comm/WebCache.h"

namespace tulvane {

void WebCache::init(std::function<void()> callback) {
    if (callback) callback();
}

}  // namespace tulvane
