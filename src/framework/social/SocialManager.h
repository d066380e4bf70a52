#pragma once

#include <memory>
#include <string>
#include <vector>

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

    // Where the page bridge exists: leaves full screen, calls the page function and
    // gives its answer. Elsewhere null.
    static Value doExternalCall(const std::string& functionName,
                                const std::vector<Value>& arguments = {});
    // The same without leaving full screen (the page's data functions).
    static Value doDirectCall(const std::string& functionName,
                              const std::vector<Value>& arguments = {});
    // Where the page bridge exists, lets the page call the function under the name (a
    // later registration replaces it); elsewhere nothing.
    static void addExternalCallback(const std::string& functionName, const Callback& closure);

    // Opens a web, mail or phone address with the system; anything else is refused
    // (a warning) and opens nothing.
    void visitWebPage(const std::string& url);
    // Opens the game's page on the social network (`fbAppPage`) with the system.
    void visitAppPage();
    // Opens the app's store page of the platform with the system.
    void visitDownloadPage();
    void visitReviewsPage();
    // "mailTo:" and the address, then "?subject=" and the subject when there is one.
    // The subject is percent-encoded, and an address that is not one plain address
    // opens nothing: both come from the catalogue.
    void composeEmail(const std::string& to, const std::string& subject = "");
    // The request type's text from the "requests" data file, the first "__N__" as the
    // player's first name, queued as a notification to the recipient (its errors passed
    // over); nothing for a type without a row.
    void sendNotification(const Value& recipientId, const std::string& requestType,
                          const Value& data = Value());
    // The page's request dialog; nothing without the page.
    void sendRequest(const Value& recipientId, const std::string& requestType,
                     const Value& data = Value());
    void getMoreCredits(bool bOffers = false);
    void showOfferWall();
    void showAddNeighbour();
    // A web payment of a pending buy: in local mode credited at once, else the page's
    // payment, which needs the page.
    void doCreditPendingBuy(const std::shared_ptr<PendingBuyDataObject>& pendingBuy,
                            const Callback& successCallback = nullptr,
                            const Callback& failCallback = nullptr);
    // The page's payment widget; nothing without the page.
    void doPortalPurchaseBuy(const Value& currency, const Value& amount, const Value& description,
                             const Callback& callback = nullptr);

    // A percent-encoded text: letters, digits and "-_.~" stay.
    static std::string EncodeUriComponent(const std::string& text);
    // One address "local@domain" without blanks, control characters or any of
    // "?&#%<>,;:\"'" that would end it or start more of the link.
    static bool IsPlainEmailAddress(const std::string& address);

protected:
    virtual void showProcessingPopup();
    virtual std::string getRequestMessage(const std::string& message,
                                          const std::string& requestType, const Value& data);
    virtual std::string getNotificationMessage(const std::string& message,
                                               const std::string& requestType, const Value& data);

private:
    static void Open(const std::string& url, const std::string& what);
    static std::string WithFirstName(const std::string& message);
};

}  // namespace tulvane
