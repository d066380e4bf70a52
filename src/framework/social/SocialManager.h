#pragma once

#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

class PendingBuyDataObject;

// The hosting web page's bridge and the links out of the game. This build has no
// hosting page: what goes through the page does nothing, the rest (pages opened with
// the system, notifications through the game server) works as everywhere.
class SocialManager : public Singleton {
    TULVANE_SINGLETON(SocialManager, Singleton)

public:
    explicit SocialManager(Token token) : Singleton(token) {}
    static SocialManager& Get() { return Singleton::Get<SocialManager>(); }

    // Opens the game's page on the social network (`fbAppPage`) with the system.
    void visitAppPage();
    // Opens the app's store page of the platform with the system.
    void visitDownloadPage();
    // The request type's text from the "requests" data file, the first "__N__" as the
    // player's first name, queued as a notification to the recipient (its errors passed
    // over); nothing for a type without a row.
    void sendNotification(const Value& recipientId, const std::string& requestType,
                          const Value& data = Value());
    // A web payment of a pending buy: in local mode credited at once, else the page's
    // payment, which needs the page.
    void doCreditPendingBuy(const std::shared_ptr<PendingBuyDataObject>& pendingBuy,
                            const Callback& successCallback = nullptr,
                            const Callback& failCallback = nullptr);
    // The page's payment widget; nothing without the page.
    void doPortalPurchaseBuy(const Value& currency, const Value& amount, const Value& description,
                             const Callback& callback = nullptr);

protected:
    virtual void showProcessingPopup();

private:
    static void Open(const std::string& url, const std::string& what);
};

}  // namespace tulvane
