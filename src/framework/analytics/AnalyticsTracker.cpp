/*
 * Sends the game's events to the analytics client library as JSON, under the kinds design, user,
 * business and error. The public calls put together a bag of fields and hand it to send, which
 * encodes it and passes it on. The session decides whether anything happens: without its keys both
 * init and send return at once. init starts the client and hooks sendMessageCallback into the
 * error manager, so logged errors become error events only after it has run.
 */
#include "framework/analytics/AnalyticsTracker.h"

#include <optional>

#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "platform/runtime/GameAnalyticsClient.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

std::string AnalyticsTracker::PlatformName() {
    // On mobile and desktop the build's platform is final; elsewhere the session's code decides,
    // and any other code gives "Portal".
    if (Config::IsMobile || Config::IsDesktop()) return Config::Platform;
    const std::string code = SessionData::Get().platform();
    if (code == SessionData::PLATFORM_KONGREGATE) return "Kongregate";
    if (code == SessionData::PLATFORM_FACEBOOK) return "Facebook";
    return "Portal";
}

void AnalyticsTracker::send(const std::string& kind, const Value& event) const {
    if (!SessionData::Get().hasGaf()) return;
    platform::GameAnalyticsClient::Current().newEvent(kind, CompatibilityUtil::JSONEncode(event));
}

void AnalyticsTracker::init(const std::string& buildVersion) {
    auto& session = SessionData::Get();
    if (!session.hasGaf()) return;
    auto& client = platform::GameAnalyticsClient::Current();
    const std::string sessionCode = session.gafSessionCode();
    // An empty session code goes in as no value at all, and the player's id only as its MD5.
    client.start(session.gafGameKey(), session.gafSecretKey(),
                 buildVersion.empty() ? PlatformName() : buildVersion,
                 platform::Md5::Hex(Lang::ToText(session.myUserId())),
                 sessionCode.empty() ? std::nullopt : std::optional<std::string>(sessionCode));
    client.setDebug(Debug::Get().getEnabled(this));
    client.setNoSend(Config::IsLocal);
    // Kept for the next init, which reads it back as sessionCode; an empty id leaves the stored
    // one alone.
    if (!client.sessionId().empty()) session.setGafSessionCode(client.sessionId());
    ErrorManager::Get().addLogErrorCallback(
        Callback::Member(this, &AnalyticsTracker::sendMessageCallback));
}

void AnalyticsTracker::sendCustomEvent(const std::string& id, double value, const Value& data) {
    // send checks the keys too; returning here spares building an event that would be dropped.
    if (!SessionData::Get().hasGaf()) return;
    const Value event = data.isBag() ? data : Value::NewBag();
    event.set("event_id", id);
    event.set("value", value);
    send("design", event);
}

void AnalyticsTracker::sendUserEvent() {
    auto& session = SessionData::Get();
    if (!session.hasGaf()) return;
    std::string device = Config::DeviceName;
    // A browser reports its name alone; other devices add a known model, as in "name: model".
    if (Config::DeviceName != Config::PLATFORM_BROWSER && !Config::DeviceModel.empty())
        device += ": " + Config::DeviceModel;
    const std::string os = platform::Runtime::application().capabilities().os;
    // The major part is all before the first dot, name included: "iOS 9.3" gives "iOS 9", while
    // the minor part is the whole text. Without a dot the major part is empty.
    const auto dot = os.find('.');
    const Value event =
        Value::BagOf({{"platform", PlatformName()},
                      {"device", device},
                      {"os_major", dot == std::string::npos ? "" : os.substr(0, dot)},
                      {"os_minor", os}});
    if (session.hasLazyInfo()) {
        const Value& info = session.lazyInfo();
        const std::string gender = Lang::ToText(info["gender"]);
        if (info.has("gender") && !gender.empty()) event.set("gender", gender.substr(0, 1));
        if (info.has("birthday")) {
            const std::string birthday = Lang::ToText(info["birthday"]);
            // The year is what follows the second slash, up to a third if there is one:
            // "03/14/1990" has slashes at 2 and 5, so it is read from 6. "03/14" sets no year.
            const auto first = birthday.find('/');
            const auto second =
                first == std::string::npos ? std::string::npos : birthday.find('/', first + 1);
            if (second != std::string::npos) {
                const auto third = birthday.find('/', second + 1);
                event.set("birth_year", birthday.substr(second + 1, third == std::string::npos
                                                                        ? std::string::npos
                                                                        : third - second - 1));
            }
        }
        if (FriendCount) event.set("friend_count", FriendCount());
    }
    send("user", event);
}

void AnalyticsTracker::sendPurchaseEvent(const std::string& id, double amount,
                                         const std::string& currency) {
    // An amount of 5 goes out as 500. No key check is needed here, because send makes it.
    Get().send("business",
               Value::BagOf({{"event_id", id}, {"amount", amount * 100}, {"currency", currency}}));
}

void AnalyticsTracker::sendMessageEvent(const std::string& message, const std::string& severity) {
    if (!SessionData::Get().hasGaf() || ErrorManager::Get().errorOccured()) return;
    send("error", Value::BagOf({{"message", message}, {"severity", severity}}));
}

void AnalyticsTracker::sendMessageCallback(const std::string& message, bool isFatal) {
    sendMessageEvent(message, isFatal ? SEVERITY_ERROR : SEVERITY_WARNING);
}

}  // namespace tulvane
