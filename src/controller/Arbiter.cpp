#include "controller/Arbiter.h"

#include "data/staticdata/BasePlayStaticDataObject.h"
#include "framework/comm/load/LoadStateLazyItems.h"
#include "framework/comm/load/LoadStateStaticData.h"
#include "framework/comm/load/LoadStateUserData.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

void Arbiter::start() {
    started_ = true;
    mIsLoaded = false;
    platform::Runtime::diagnostics().trace("Arbiter: start");
    mLoadController.reset();
    mLoadController.setupStates(
        {LoadState::Factory<LoadStateStaticData>(), LoadState::Factory<LoadStateUserData>()},
        {LoadState::Factory<LoadStateLazyItems>()});
    mLoadController.load(Callback::Member(this, &Arbiter::onLoaded));
}

void Arbiter::onLoaded() {
    mIsLoaded = true;
    BasePlayStaticDataObject::TestData();
    platform::Runtime::diagnostics().trace("Arbiter: start-up load done");
}

}  // namespace tulvane
