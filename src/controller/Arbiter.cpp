#include "controller/Arbiter.h"

#include "platform/runtime/Runtime.h"

namespace tulvane {

void Arbiter::start() {
    started_ = true;
    platform::Runtime::diagnostics().trace("Arbiter: start");
}

}  // namespace tulvane
