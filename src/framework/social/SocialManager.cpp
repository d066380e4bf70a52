#include "framework/social/SocialManager.h"

#include <pugixml.hpp>

#include "framework/comm/ActionManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/PendingBuyDataObject.h"
#include "framework/data/StaticDataManager.h"
#include "platform/runtime/UrlOpener.h"

namespace tulvane {

void SocialManager::Open(const std::string& url, const std::string& what) {
    if (!platform::UrlOpener::Open(url)) Debug::Warning("The " + what + " could not be opened");
}

void SocialManager::visitAppPage() {
    Open(SessionData::Get().appPage(), "game's page");
}

void SocialManager::visitDownloadPage() {
    Open(SessionData::Get().appDownloadPage(), "store page");
}

void SocialManager::sendNotification(const Value& recipientId, const std::string& requestType,
                                     const Value&) {
    const pugi::xml_node row = StaticDataManager::Get().getRequestData(requestType);
    if (!row) return;
    std::string message = row.child("message").text().get();
    if (const auto at = message.find("__N__"); at != std::string::npos)
        message.replace(at, 5, SessionData::Get().firstName());
    ActionManager::Get().queueSendFBNotification(recipientId, Value(message), Value(""));
}

void SocialManager::doCreditPendingBuy(const std::shared_ptr<PendingBuyDataObject>& pendingBuy,
                                       const Callback& successCallback, const Callback&) {
    if (!Config::IsLocal || !pendingBuy) return;
    pendingBuy->process();
    FunctionUtil::NullSafeFunctionCall(successCallback);
}

void SocialManager::doPortalPurchaseBuy(const Value&, const Value&, const Value&, const Callback&) {
    showProcessingPopup();
}

void SocialManager::showProcessingPopup() {
    Debug::Warning("You must override this function in your game!");
}

}  // namespace tulvane
