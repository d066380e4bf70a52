/*
 * Replaces the session step of the boot with the device's own: launch parameters fill the session,
 * error handling and network services are hooked up, and the player is signed in, silently if a
 * platform is remembered, else through the entrance popup. A connected player then gets a session,
 * from the server or made up locally, and a new asset cache, after which the inherited startGame()
 * ends the boot. Failures in the session step go to CommErrorUtil, which is given restart() and
 * shouldForceReboot() to act with.
 */
#include "boot/GameBootControllerMobile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>

#include "controller/Arbiter.h"
#include "framework/analytics/AnalyticsTracker.h"
#include "framework/analytics/SessionTracker.h"
#include "framework/comm/AMFManager.h"
#include "framework/comm/ActionManager.h"
#include "framework/comm/AssetManager.h"
#include "framework/comm/MobileCache.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/core/utils/StringUtil.h"
#include "framework/network/CommErrorUtil.h"
#include "framework/network/NetworkMonitor.h"
#include "framework/purchase/PurchaseManager.h"
#include "framework/social/FacebookLinkUtilNative.h"
#include "platform/runtime/Runtime.h"
#include "resource/GameResourceManagerMobile.h"
#include "ui/GameUiManager.h"
#include "ui/boot/EntrancePopup.h"
#include "ui/boot/SplashScreen.h"

namespace tulvane {

// A document that does not parse is reported and yields an empty bag, so the boot goes on with the
// host's parameters alone. Otherwise the children of the "datalist" root become the bag.
Value GameBootControllerMobile::ReadLaunchParameters(std::string_view document) {
    pugi::xml_document xml;
    const auto parsed = xml.load_buffer(document.data(), document.size());
    if (!parsed) {
        Debug::Assert(false,
                      std::string("The launch parameters do not parse: ") + parsed.description(),
                      Debug::LEVEL_ERROR);
        return Value::NewBag();
    }
    return ObjectUtil::XMLToObject(xml.child("datalist"));
}

// Copies into a new bag all entries but those named in SECRET_KEYS, leaving the argument
// unchanged. A value that is not a bag gives an empty one.
Value GameBootControllerMobile::WithoutSecrets(const Value& embedded) {
    const Value kept = Value::NewBag();
    const auto& bag = embedded.asBag();
    if (!bag) return kept;
    for (const auto& [key, value] : *bag) {
        if (std::find(SECRET_KEYS.begin(), SECRET_KEYS.end(), key) != SECRET_KEYS.end()) {
            // An empty secret is dropped silently. The trace names the key and leaves its value
            // out of the log.
            if (!Lang::ToText(value).empty())
                platform::Runtime::diagnostics().trace("Launch parameter " + key +
                                                       " ignored: secrets come from settings");
            continue;
        }
        kept.set(key, value);
    }
    return kept;
}

// Does not call the base version: the order here is its own. The session must be filled before
// Config::IsLocal is read from it, and the error callbacks must stand before signIn(), whose later
// steps report through them.
void GameBootControllerMobile::initSession() {
    auto& session = SessionData::Get();
    // The embedded document, with the host's own parameters over it.
    Value params = WithoutSecrets(ReadLaunchParameters(
        GameResourceManagerMobile::Get().getResource(GameResourceManagerMobile::LOADPARAMS)));
    const Value& commandLine = mLoaderInfo["commandLine"];
    if (commandLine.isBag()) {
        // Set after the embedded entries, so a key present in both takes the host's value. These
        // entries do not pass through WithoutSecrets().
        for (const auto& [key, value] : *commandLine.asBag()) params.set(key, value);
    }
    session.init(params, mLoaderInfo);
    auto& device = DeviceManager::Get();
    session.setAppVersion(device.appVersion());
    session.setDeviceId(device.deviceId());
    session.setAppName("Tulvane: The Game");
    session.setMyUserId(CommUtil::GenerateHMACFromString(device.deviceId()));
    // Anyone can compute a user id: the game server takes the session call for it only
    // with the credential it saw at the id's first session. The server's session
    // object clears it, so later calls do not carry it.
    session.setParam("sessionHMAC", device.signInCredential());
    // Decides the branches further on: a local session skips the network set-up below and the
    // server call in onPlatformConnected().
    Config::IsLocal = session.isLocal();
    SessionTracker::Get().startSession();
    auto& alerts = CommErrorUtil::Get();
    alerts.init(Callback::Member(this, &GameBootControllerMobile::restart),
                Callback([] { HideSpinner(); }), [this] { return shouldForceReboot(); });
    ErrorManager::Get().addHandleErrorCallback(
        Callback::Member(&alerts, &CommErrorUtil::handleGenericError));
    if (!Config::IsLocal) {
        NetworkMonitor::Get().setup();
        const Callback toAlert = Callback::Member(&alerts, &CommErrorUtil::handleCommError);
        ActionManager::Get().addFailureCallback(toAlert);
        auto& gateway = AMFManager::Get();
        // Registered before connect(), so a failure while connecting already has a handler.
        gateway.addFailureCallback(toAlert);
        gateway.connect();
    }
    PurchaseManager::Get().init();
    EntrancePopup::SetBusyIndicator(
        {[](const std::string& message) { ShowSpinner(message); }, [] { HideSpinner(); }});
    signIn();
}

void GameBootControllerMobile::signIn() {
    auto& linking = FacebookLinkUtilNative::Get();
    linking.setMessageDialogCallback([](const std::string& title, const std::string& message) {
        GameUiManager::Get().showNativeMessage(title, message);
    });
    linking.setRequestedPermissions({"email", "user_likes", "user_friends"});
    linking.setCommErrorHandler(
        [](const Value& error) { CommErrorUtil::Get().handleCommError(error); });
    // No remembered platform, or an empty name, means there is nothing to reconnect to, so the
    // player has to choose.
    const auto previous = linking.getPreviousPlatform();
    if (!previous || previous->empty()) {
        openEntrance();
        return;
    }
    // Stays true when the silent connection succeeds, which keeps mobileSessionSuccess() from
    // announcing an account link the player did not just make. A failed attempt goes to
    // openEntrance(), which clears it.
    mIsSilent = true;
    linking.connectToPlatform(*previous, Callback::Keyed(this, [this](bool success) {
        if (success) {
            onPlatformConnected(true);
        } else {
            openEntrance();
        }
    }));
}

void GameBootControllerMobile::openEntrance() {
    mIsSilent = false;
    SplashScreen::Get().hide();
    EntrancePopup::Show(Callback::Member(this, &GameBootControllerMobile::onPlatformConnected));
}

// Both the silent sign-in and the entrance popup end here. A failure shows the popup again with
// this same callback, so the player can retry any number of times and the boot does not move on
// until a connection succeeds.
void GameBootControllerMobile::onPlatformConnected(bool success) {
    SplashScreen::Get().hide();
    if (!success) {
        EntrancePopup::Show(Callback::Member(this, &GameBootControllerMobile::onPlatformConnected));
        return;
    }
    EntrancePopup::Hide();
    ShowSpinner("Loading...");
    if (Config::IsLocal) {
        // Local play makes its own reply, a bag with a random 10-character session, and feeds it
        // to the handler of the server's reply, so both modes share the rest of the boot.
        mobileSessionSuccess(Value::BagOf({{"session", StringUtil::GenerateRandomString(10)}}));
        return;
    }
    AMFManager::Get().call("Comm.createMobileSession", Value::Null(),
                           Callback::Member(this, &GameBootControllerMobile::mobileSessionSuccess),
                           Callback::Member(this, &GameBootControllerMobile::onMobileSessionFault));
}

// Three replies end the boot's progress here and go to the error handler: none at all, one with an
// "error", and one without a "session". Only a reply past these checks replaces the session data
// set up in initSession().
void GameBootControllerMobile::mobileSessionSuccess(const Value& result) {
    HideSpinner();
    if (result.isNone()) {
        CommErrorUtil::Get().handleCommError(Value::NewBag());
        return;
    }
    if (result.has("error") || !result.has("session")) {
        CommErrorUtil::Get().handleCommError(result["error"]);
        return;
    }
    SessionData::Get().init(result["session"], mLoaderInfo);
    if (!mIsSilent && SessionData::IsFacebook())
        GameUiManager::Get().showNativeMessage("Success!",
                                               "Your account is now linked to Facebook");
    platform::Runtime::diagnostics().trace(Config::IsLocal ? "Boot: local session"
                                                           : "Boot: server session");
    // A new device cache; the boot goes on once it has both of its manifests.
    auto cache = std::make_shared<MobileCache>();
    // Handed over before init(), so the AssetManager already has this cache when
    // onLocalCacheReady() runs, even if that happens at once.
    AssetManager::Get().setLocalCache(cache);
    cache->init([this] { onLocalCacheReady(); });
}

void GameBootControllerMobile::onLocalCacheReady() {
    auto& tracker = AnalyticsTracker::Get();
    // The tracker gets the app version before the first events are sent through it.
    tracker.init(SessionData::Get().appVersion());
    tracker.sendCustomEvent("boot");
    tracker.sendUserEvent();
    startGame();
}

void GameBootControllerMobile::onMobileSessionFault(const Value& fault) {
    CommErrorUtil::Get().handleCommError(fault);
}

void GameBootControllerMobile::restart() {
    Arbiter::Get().reboot();
}

void GameBootControllerMobile::ShowSpinner(const std::string& message) {
    platform::Runtime::diagnostics().trace("Busy: " + message);
}

// Nothing to take down, as ShowSpinner() only writes a trace line.
void GameBootControllerMobile::HideSpinner() {}

// True until startGame() has run and the Arbiter reports itself loaded. The first test comes
// first, so the Arbiter is not asked during the boot.
bool GameBootControllerMobile::shouldForceReboot() const {
    return !mIsBootComplete || !Arbiter::Get().isLoaded();
}

}  // namespace tulvane
