/*
 * Asks the platform runtime for the name at every call and keeps no copy.
 */
#include "framework/native/AppUtil.h"

#include "platform/runtime/Runtime.h"

namespace tulvane {

std::string AppUtil::getAppName() {
    return platform::Runtime::application().name();
}

}  // namespace tulvane
