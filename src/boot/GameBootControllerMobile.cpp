#include "boot/GameBootControllerMobile.h"

#include <pugixml.hpp>

#include <string>

#include "controller/Arbiter.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/core/utils/StringUtil.h"
#include "platform/runtime/Runtime.h"
#include "resource/GameResourceManagerMobile.h"
#include "ui/boot/SplashScreen.h"

namespace tulvane {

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

void GameBootControllerMobile::initSession() {
    auto& session = SessionData::Get();
    // The embedded document, with the host's own parameters over it.
    Value params = ReadLaunchParameters(
        GameResourceManagerMobile::Get().getResource(GameResourceManagerMobile::LOADPARAMS));
    const Value& commandLine = mLoaderInfo["commandLine"];
    if (commandLine.isBag()) {
        for (const auto& [key, value] : *commandLine.asBag()) params.set(key, value);
    }
    session.init(params, mLoaderInfo);
    auto& device = DeviceManager::Get();
    session.setAppVersion(device.appVersion());
    session.setDeviceId(device.deviceId());
    session.setAppName("Tulvane: The Game");
    session.setMyUserId(CommUtil::GenerateHMACFromString(device.deviceId()));
    Config::IsLocal = session.isLocal();
    // Sign-in: this build has no social network, so the player goes on as a guest.
    mIsSilent = true;
    onPlatformConnected(true);
}

void GameBootControllerMobile::onPlatformConnected(bool success) {
    SplashScreen::Get().hide();
    if (!success) return;
    if (!Config::IsLocal) {
        Debug::Warning("No game server connection in this build; going on without a session");
    }
    mobileSessionSuccess(Value::BagOf({{"session", StringUtil::GenerateRandomString(10)}}));
}

void GameBootControllerMobile::mobileSessionSuccess(const Value& result) {
    if (result.isNone() || result.has("error") || !result.has("session")) return;
    SessionData::Get().init(result["session"], mLoaderInfo);
    platform::Runtime::diagnostics().trace(Config::IsLocal ? "Boot: local session"
                                                           : "Boot: server session");
    onLocalCacheReady();
}

void GameBootControllerMobile::onLocalCacheReady() {
    startGame();
}

bool GameBootControllerMobile::shouldForceReboot() const {
    return !mIsBootComplete;
}

}  // namespace tulvane
