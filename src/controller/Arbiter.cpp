#include "controller/Arbiter.h"

#include "data/staticdata/BasePlayStaticDataObject.h"
#include "framework/comm/AMFManager.h"
#include "framework/comm/ActionManager.h"
#include "framework/comm/AssetManager.h"
#include "framework/comm/load/LoadStateLazyItems.h"
#include "framework/comm/load/LoadStateStaticData.h"
#include "framework/comm/load/LoadStateUserData.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/data/DataManager.h"
#include "framework/sound/SoundManager.h"
#include "platform/runtime/Runtime.h"
#include "play/PlayArbiter.h"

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

void Arbiter::reboot() {
    platform::Runtime::diagnostics().trace("Arbiter: restart");
    mIsLoaded = false;
    started_ = false;
    ErrorManager::Get().reset();
    GameLoop::Get().unregisterAllUpdates();
    AsyncManager::Get().reset();
    ActionManager::Get().reset();
    AMFManager::Get().reset();
    SessionData::Get().reset();
    DataManager::Get().reset();
    AssetManager::Get().reset();
    SoundManager::Get().stopMusic();
    // The visit that ran is gone with the menus it hid: play is no longer running.
    PlayArbiter::Get().onRestart();
}

void Arbiter::onLoaded() {
    mIsLoaded = true;
    BasePlayStaticDataObject::TestData();
    platform::Runtime::diagnostics().trace("Arbiter: start-up load done");
}

}  // namespace tulvane
