/*
 * Connects the game to its hosting page and to the system's opener for links. Page calls go out as
 * JSON through `doDirectCall`, and `doExternalCall` adds leaving full screen; answers come back as
 * the call's result or through a registered callback. Requests and notifications take their text
 * from a static data row and fill in the player's first name. Links for pages and e-mail all end
 * in `Open`.
 */
#include "framework/social/SocialManager.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdio>
#include <string_view>

#include "framework/comm/ActionManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "framework/data/PendingBuyDataObject.h"
#include "framework/data/StaticDataManager.h"
#include "framework/graphics/FullScreen.h"
#include "platform/runtime/PageBridge.h"
#include "platform/runtime/UrlOpener.h"

namespace tulvane {

Value SocialManager::doExternalCall(const std::string& functionName,
                                    const std::vector<Value>& arguments) {
    if (!platform::PageBridge::Available()) return Value::Null();
    // Comes after the page check, so a call that cannot be made leaves full screen as it is.
    // `doDirectCall` skips this step and suits calls that should not disturb the display.
    if (Singleton::Exists<FullScreen>() && FullScreen::Get().enabled())
        FullScreen::Get().enable(false);
    return doDirectCall(functionName, arguments);
}

Value SocialManager::doDirectCall(const std::string& functionName,
                                  const std::vector<Value>& arguments) {
    platform::PageBridge* bridge = platform::PageBridge::Current();
    if (!bridge) return Value::Null();
    std::vector<std::string> json;
    json.reserve(arguments.size());
    for (const Value& argument : arguments) json.push_back(CompatibilityUtil::JSONEncode(argument));
    const auto answer = bridge->call(functionName, json);
    if (!answer) return Value::Null();
    // Null stands for no page, no answer and an answer that is not valid JSON; the caller cannot
    // tell these apart.
    return CompatibilityUtil::TryJSONDecode(*answer).value_or(Value::Null());
}

void SocialManager::addExternalCallback(const std::string& functionName, const Callback& closure) {
    platform::PageBridge* bridge = platform::PageBridge::Current();
    if (!bridge || !closure) return;
    // The closure is captured by value because the page can call it long after this method has
    // returned.
    bridge->addCallback(functionName, [closure](const std::vector<std::string>& json) {
        std::vector<Value> arguments;
        // An argument that cannot be decoded becomes null and is not left out, so those after it
        // keep their positions.
        for (const std::string& text : json)
            arguments.push_back(CompatibilityUtil::TryJSONDecode(text).value_or(Value::Null()));
        // Makes the three indexes below valid whatever the page sent: one argument is padded with
        // two default values, and of five the last two are dropped.
        arguments.resize(3);
        FunctionUtil::CallWithOptionalArgs(closure, arguments[0], arguments[1], arguments[2]);
    });
}

void SocialManager::Open(const std::string& url, const std::string& what) {
    // The callers get no result; a failure shows only as this warning, which names the kind of
    // page and not its address.
    if (!platform::UrlOpener::Open(url)) Debug::Warning("The " + what + " could not be opened");
}

void SocialManager::visitWebPage(const std::string& url) {
    Open(url, "web page");
}

void SocialManager::visitAppPage() {
    Open(SessionData::Get().appPage(), "game's page");
}

void SocialManager::visitDownloadPage() {
    Open(SessionData::Get().appDownloadPage(), "store page");
}

void SocialManager::visitReviewsPage() {
    Open(SessionData::Get().appReviewsPage(), "review page");
}

std::string SocialManager::EncodeUriComponent(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Character tests are undefined for negative values, and a signed byte would also print as
        // more than two hex digits. Text is therefore escaped byte by byte: a space becomes "%20",
        // and a character of two UTF-8 bytes such as C3 A9 becomes "%C3%A9".
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        }
    }
    return out;
}

bool SocialManager::IsPlainEmailAddress(const std::string& address) {
    const auto at = address.find('@');
    // Exactly one "@" with something on both sides: "a@b" passes, while "@b", "a@" and "a@b@c" do
    // not.
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string::npos)
        return false;
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses spaces, control characters and the marks that have a meaning in a mail link,
        // such as "," between recipients and "?" before the header fields. Bytes from 0x80 up are
        // let through.
        if (u <= 0x20 || u == 0x7F ||
            std::string_view("?&#%<>,;:\"'/\\").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

void SocialManager::composeEmail(const std::string& to, const std::string& subject) {
    if (!IsPlainEmailAddress(to)) {
        Debug::Warning("The e-mail link could not be opened: not one plain address");
        return;
    }
    // The address is not escaped, which relies on the check above: it holds no "?" or "&" that
    // could start a field of its own. The subject is free text and must be escaped, so "Hi there"
    // gives "?subject=Hi%20there".
    std::string url = "mailTo:" + to;
    if (!subject.empty()) url += "?subject=" + EncodeUriComponent(subject);
    Open(url, "e-mail link");
}

std::string SocialManager::WithFirstName(const std::string& message) {
    std::string text = message;
    // Replaces the first "__N__" only; 5 is the length of that mark. A text without it comes back
    // unchanged, and the session data is then not read.
    if (const auto at = text.find("__N__"); at != std::string::npos)
        text.replace(at, 5, SessionData::Get().firstName());
    return text;
}

std::string SocialManager::getRequestMessage(const std::string& message, const std::string&,
                                             const Value&) {
    return WithFirstName(message);
}

std::string SocialManager::getNotificationMessage(const std::string& message, const std::string&,
                                                  const Value&) {
    return WithFirstName(message);
}

void SocialManager::sendNotification(const Value& recipientId, const std::string& requestType,
                                     const Value& data) {
    const pugi::xml_node row = StaticDataManager::Get().getRequestData(requestType);
    // An unknown request type gives an empty node, and nothing is sent. A row without a message
    // element still counts and gives an empty text.
    if (!row) return;
    const std::string message =
        getNotificationMessage(row.child("message").text().get(), requestType, data);
    // Goes through the action queue and not through the page, so unlike `sendRequest` it does not
    // depend on a hosting page.
    ActionManager::Get().queueSendFBNotification(recipientId, Value(message), Value(""));
}

void SocialManager::sendRequest(const Value& recipientId, const std::string& requestType,
                                const Value& data) {
    const pugi::xml_node row = StaticDataManager::Get().getRequestData(requestType);
    if (!row) return;
    const std::string message =
        getRequestMessage(row.child("message").text().get(), requestType, data);
    // The request type travels along as `subtype`, next to the fixed type "request".
    doExternalCall("vell.sendRequest",
                   {recipientId, Value(message),
                    Value::BagOf({{"type", "request"}, {"subtype", requestType}})});
}

void SocialManager::getMoreCredits(bool bOffers) {
    doExternalCall("vell.getMoreCredits", {Value(bOffers)});
}

void SocialManager::showOfferWall() {
    doExternalCall(SessionData::Get().useLocalCurrency() ? "vell.showCurrencyOfferWall"
                                                         : "vell.showOfferWall");
}

void SocialManager::showAddNeighbour() {
    doExternalCall("showInviteDialog", {Value("friendsList")});
}

void SocialManager::doCreditPendingBuy(const std::shared_ptr<PendingBuyDataObject>& pendingBuy,
                                       const Callback& successCallback, const Callback&) {
    // The buy is processed only in a local configuration; elsewhere, or without a pending buy,
    // neither the processing nor the callback happens.
    if (!Config::IsLocal || !pendingBuy) return;
    pendingBuy->process();
    // Comes after `process`, so the callback runs when the buy has been handled.
    FunctionUtil::NullSafeFunctionCall(successCallback);
}

void SocialManager::doPortalPurchaseBuy(const Value&, const Value&, const Value&, const Callback&) {
    showProcessingPopup();
}

void SocialManager::showProcessingPopup() {
    Debug::Warning("You must override this function in your game!");
}

}  // namespace tulvane
