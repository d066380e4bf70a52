/*
 * Carries the player from the start-up load to the main menu, and back to the boot on a restart.
 * start() fills the load controller and shows the loading screen; onLoaded() then goes to
 * startMenu(), directly when the player has a location, otherwise by way of the popup or a
 * catalogue request. startMenu() sets the texture limits once per start-up, while enterMainMenu()
 * can be called again for later returns. reboot() clears the flags and the services before it
 * hands over to the boot controller.
 */
#include "controller/Arbiter.h"

#include "comm/GameActionManager.h"
#include "controller/load/GameLoadStateAssets.h"
#include "controller/load/GameLoadStateVendors.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/comm/AMFManager.h"
#include "framework/comm/ActionManager.h"
#include "framework/comm/AssetManager.h"
#include "framework/comm/load/LoadStateLazyItems.h"
#include "framework/comm/load/LoadStateStaticData.h"
#include "framework/comm/load/LoadStateUserData.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/BootController.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/data/DataManager.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/sound/SoundManager.h"
#include "platform/runtime/Runtime.h"
#include "play/PlayArbiter.h"
#include "ui/GameUiManager.h"
#include "ui/boot/GameLoadingScreen.h"
#include "ui/boot/SplashScreen.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/WalkInScreen.h"

namespace tulvane {

Arbiter::Arbiter(Token token)
    : Singleton(token), mLoadController(std::make_shared<NewLoadController>()) {
    // Registered here so that code which knows only GameShell can reach the menu and the restart.
    GameShell::Set(this);
}

Arbiter::~Arbiter() {
    // Only this object's own registration is cleared: a shell set since then stays, and no pointer
    // to a destroyed Arbiter is left behind.
    if (GameShell::Get() == this) GameShell::Set(nullptr);
}

void Arbiter::start() {
    started_ = true;
    mIsLoaded = false;
    platform::Runtime::diagnostics().trace("Arbiter: start");
    // The same controller serves every start, so what the previous run left is cleared before the
    // new steps go in.
    mLoadController->reset();
    // The vendor step reads the player's location as it starts, so it has to come after the user
    // data step.
    mLoadController->setupStates(
        {LoadState::Factory<LoadStateStaticData>(), LoadState::Factory<GameLoadStateAssets>(),
         LoadState::Factory<LoadStateUserData>(), LoadState::Factory<GameLoadStateVendors>()},
        {LoadState::Factory<LoadStateLazyItems>()});
    mLoadController->load(Callback::Member(this, &Arbiter::onLoaded));
    GameLoadingScreen::Show(mLoadController);
}

void Arbiter::onLoaded() {
    mIsLoaded = true;
    platform::Runtime::diagnostics().trace("Arbiter: start-up load done");
    GameLoadingScreen::Hide();
    SoundManager::Get().startMusic("music");
    const auto me = UserDataObject::Me();
    if (me && me->hasLocation()) {
        startMenu();
    } else if (Config::IsDevice) {
        // startMenu is handed over as the close callback, so the menu waits for the popup.
        ShowLocationPopup(Callback::Member(this, &Arbiter::startMenu));
    } else {
        // Off a device nobody is asked: 1, 1 becomes the location, and the request below uses the
        // same pair.
        if (me) me->setLocation(1, 1);
        // Shown before the request, because in local mode getItems answers at once and startMenu
        // hides the spinner from inside that call.
        ShowSpinner("Loading Vendors");
        GameActionManager::Get().getItems(1, 1, Value::Null(),
                                          Callback::Member(this, &Arbiter::startMenu));
    }
}

void Arbiter::startMenu() {
    // Called on all three ways in, although only the one without a device or a location showed a
    // spinner.
    HideSpinner();
    enterMainMenu(false);
    // The item rows come from the static data step, so this can only run after the load; each
    // item's picture is capped at 512.
    for (const auto& item : ItemStaticDataObject::GetAll())
        TextureManager::SetGlobalMaxTextureSizeForAsset(item->imgPath(), MAX_PRODUCT_TEXTURE_SIZE);
    TextureManager::SetTextureBucketSize("itemImageLarge", 20);
    TextureManager::SetTextureBucketSize("vendorLogo", 8);
    TextureManager::SetTextureBucketSize("vendorLogoThumb", 16);
}

void Arbiter::enterMainMenu(bool showWalkin) {
    platform::Runtime::diagnostics().trace("Arbiter: main menu");
    ShowMenuHud();
    showIntroPopups();
    if (showWalkin) ShowWalkInScreen();
}

void Arbiter::showIntroPopups() {
    // Each popup that shows comes back here when it closes, so that the next one is
    // offered; the chain ends when neither shows.
    const Callback next = Callback::Member(this, &Arbiter::showIntroPopups);
    // When the tip shows, the daily bonus is left for the next pass, which the tip's closing
    // starts.
    if (CheckShowGettingStartedTip(next)) return;
    CheckShowDailyBonus(next);
}

void Arbiter::reboot() {
    platform::Runtime::diagnostics().trace("Arbiter: restart");
    // The flags drop first, so that code asking during the resets below sees a shell neither
    // started nor loaded.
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
    StfManager::Get().unloadAll();
    GameUiManager::Get().hideAll();
    GameUiManager::Get().killAll();
    GpuManager::Get().reset();
    SoundManager::Get().stopMusic();
    // The visit that ran is gone with the menus it hid: play is no longer running.
    PlayArbiter::Get().onRestart();
    // The splash's own removal was among the delayed calls just dropped.
    SplashScreen::Get().onDelayedCallsDropped();
    // Comes last, since a boot begun earlier would have its fresh state wiped by the remaining
    // resets.
    BootController::Get().startBootSequence();
}

void Arbiter::ShowSpinner(const std::string& message) {
    Spinner::Show(message);
}

void Arbiter::HideSpinner() {
    Spinner::Hide();
}

void Arbiter::ShowMenuHud() {
    MenuHud::Show();
    // Every entry lands on the game tab, whichever tab was open before.
    MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
}

bool Arbiter::CheckShowGettingStartedTip(const Callback& closeCallback) {
    return TutorialGettingStartedPopup::CheckShow(closeCallback);
}

bool Arbiter::CheckShowDailyBonus(const Callback& closeCallback) {
    return DailyBonusPopup::CheckShow(closeCallback);
}

void Arbiter::ShowLocationPopup(const Callback& closeCallback) {
    SelectLocationPopup::Show(closeCallback);
}

void Arbiter::ShowWalkInScreen() {
    WalkInScreen::Show();
}

}  // namespace tulvane
