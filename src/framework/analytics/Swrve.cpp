/*
 * Records what the player does and hands it to the analytics service in one of two ways. On
 * mobile, records go into a queue that processQueue sends in batches, at start and then on a
 * timer; elsewhere, events, purchases and given currency are passed to functions of the hosting
 * page, and other records are dropped. A batch stays in mEventsInProgress until its answer comes,
 * and a failed one goes back to the front of mEventQueue. initMobile must run before a batch can
 * leave, since it sets the user id and session code that batches carry.
 */
#include "framework/analytics/Swrve.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <vector>

#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/StringUtil.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/PageBridge.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SecretText.h"

namespace tulvane {

Swrve::~Swrve() {
    *mAlive = false;
}

std::string Swrve::WordsOnly(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The cast keeps the argument in isalnum's valid range for bytes above 127. "level-up 2"
        // becomes "levelup2".
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') out += c;
    }
    return out;
}

Value Swrve::Now() {
    return Value(static_cast<double>(SessionData::Get().currentTimeStamp()));
}

void Swrve::record(Value event) {
    // New records are queued through here, so off mobile the calls that have no page counterpart,
    // such as trackBuyIn, have no effect.
    if (!Config::IsMobile) return;
    mEventQueue.push_back(std::move(event));
    trimQueue();
}

void Swrve::trimQueue() {
    std::size_t dropped = 0;
    // The oldest records go first, so the queue keeps the latest MAX_QUEUED; mDropped adds up over
    // the object's life.
    while (mEventQueue.size() > MAX_QUEUED) {
        mEventQueue.pop_front();
        ++dropped;
    }
    if (dropped == 0) return;
    mDropped += dropped;
    platform::Runtime::diagnostics().trace("Analytics queue full: " + std::to_string(mDropped) +
                                           " oldest records dropped so far");
}

void Swrve::callPage(const std::string& function, const std::vector<Value>& arguments) const {
    platform::PageBridge* bridge = platform::PageBridge::Current();
    if (!bridge || !SessionData::Get().hasSwrve()) return;
    std::vector<std::string> json;
    // Each argument is encoded on its own, which keeps nulls in their positions.
    for (const Value& argument : arguments) json.push_back(CompatibilityUtil::JSONEncode(argument));
    bridge->call(function, json);
}

void Swrve::trackSessionStart() {
    // The count goes up for each call, even one that is ignored because a session is already
    // active or the client is not mobile.
    ++sessionStarts_;
    if (!Config::IsMobile || mSessionActive) return;
    mSessionActive = true;
    record(Value::BagOf({{"type", "session_start"}, {"time", Now()}}));
}

void Swrve::trackSessionEnd() {
    ++sessionEnds_;
    if (!Config::IsMobile || !mSessionActive) return;
    mSessionActive = false;
    record(Value::BagOf({{"type", "session_end"}, {"time", Now()}}));
}

void Swrve::trackEvent(const std::string& name, const Value& data, const Value& subtype1,
                       const Value& subtype2, const Value& subtype3) {
    Value payload = data;
    // A bare number is wrapped: 5 becomes a bag with value 5. No data becomes an empty bag, and
    // other values pass as they are.
    if (data.isNumber()) payload = Value::BagOf({{"value", data}});
    if (data.isNone()) payload = Value::NewBag();
    const std::string cleanName = WordsOnly(name);
    std::vector<Value> subtypes;
    std::string full;
    // Empty subtypes are left out of the dotted name but keep their place as null for the page:
    // "shop", none and "gold" with name "buy" give "shop.gold.buy" and a null second subtype.
    for (const Value* subtype : {&subtype1, &subtype2, &subtype3}) {
        const std::string clean = subtype->isNone() ? "" : WordsOnly(Lang::ToText(*subtype));
        subtypes.push_back(clean.empty() ? Value::Null() : Value(clean));
        if (!clean.empty()) full += clean + ".";
    }
    full += cleanName;
    if (Config::IsMobile) {
        record(Value::BagOf(
            {{"type", "event"}, {"time", Now()}, {"name", full}, {"payload", payload}}));
        return;
    }
    callPage("vell.swrveTrackUserEvent",
             {Value(cleanName), payload, subtypes[0], subtypes[1], subtypes[2]});
}

void Swrve::trackPurchase(const std::string& item, double cost, const std::string& currency,
                          const Value& payloadObj) {
    if (!Config::IsMobile) {
        callPage("vell.swrveTrackPurchase", {Value(WordsOnly(item)), Value(cost), Value(currency),
                                             payloadObj.isNone() ? Value::Null() : payloadObj});
        return;
    }
    // The queued record carries the item as given and the cost as text, and stands for a single
    // unit.
    record(Value::BagOf({{"type", "purchase"},
                         {"time", Now()},
                         {"item", item},
                         {"currency", currency},
                         {"cost", Lang::NumberToText(cost)},
                         {"quantity", "1"}}));
}

void Swrve::trackCurrencyGiven(double amount, const std::string& currency,
                               const Value& payloadObj) {
    const Value payload = payloadObj.isNone() ? Value::Null() : payloadObj;
    if (!Config::IsMobile) {
        callPage("vell.swrveTrackCurrencyGiven", {Value(amount), Value(currency), payload});
        return;
    }
    record(Value::BagOf({{"type", "currency_given"},
                         {"time", Now()},
                         {"given_currency", currency},
                         {"given_amount", Lang::NumberToText(amount)},
                         {"swrve_payload", payload}}));
}

void Swrve::trackBuyIn(const std::string& rewardCurrency, double rewardAmount, double localCost,
                       const std::string& localCurrency, const std::string& paymentProvider) {
    record(Value::BagOf({{"type", "buy_in"},
                         {"time", Now()},
                         {"reward_amount", Lang::NumberToText(rewardAmount)},
                         {"reward_currency", rewardCurrency},
                         {"local_cost", Lang::NumberToText(localCost)},
                         {"local_currency", localCurrency},
                         {"payment_provider", paymentProvider}}));
}

void Swrve::trackUser(const Value& attributes) {
    record(Value::BagOf({{"type", "user"},
                         {"time", Now()},
                         {"attributes", attributes.isBag() ? attributes : Value::NewBag()}}));
}

Value Swrve::GetUserAttributesFromDevice() {
    return Value::BagOf({{"platform", Config::Platform}, {"device", Config::DeviceName}});
}

Value Swrve::GetUserAttributesFromFbInfo(const Value& fbInfo) {
    const Value attributes = Value::NewBag();
    if (fbInfo.has("gender")) attributes.set("gender", fbInfo["gender"]);
    if (fbInfo.has("locale")) attributes.set("location", fbInfo["locale"]);
    if (fbInfo.has("birthday")) {
        // The social network writes birthdays as month/day/year.
        unsigned month = 0, day = 0;
        int year = 0;
        const std::string text = Lang::ToText(fbInfo["birthday"]);
        // All three numbers must be read, and ok() then turns down days that do not exist, such as
        // 02/30/1990; in either case the age is left out.
        if (std::sscanf(text.c_str(), "%u/%u/%d", &month, &day, &year) == 3) {
            const std::chrono::year_month_day date{
                std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
            if (date.ok()) {
                const auto born = std::chrono::sys_days(date).time_since_epoch();
                const double seconds = static_cast<double>(
                    std::chrono::duration_cast<std::chrono::seconds>(born).count());
                // The divisor is 365 days in seconds, so leap days add up: born 01/01/1970 with
                // the clock at 946684800 gives about 30.02.
                attributes.set(
                    "age", (static_cast<double>(SessionData::Get().currentTimeStamp()) - seconds) /
                               31536000.0);
            }
        }
    }
    return attributes;
}

std::string Swrve::sessionToken() const {
    const auto& session = SessionData::Get();
    // One reading of the clock serves both the plain part and the hash, so that the hash can be
    // recomputed from the token and the API key.
    const std::string time = std::to_string(session.currentTimeStamp());
    return session.swrveGameId() + "=" + mUserId + "=" + time + "=" +
           platform::Md5::Hex(mUserId + time + session.swrveApiKey());
}

void Swrve::initMobile(const Value& sessionCode) {
    if (mMobileInitialized) return;
    if (!Config::IsMobile) {
        Debug::Assert(false, "Initializing mobile Swrve module from a non-mobile client",
                      Debug::LEVEL_ERROR);
        return;
    }
    // Set before processQueue below, which refuses to send until it is true.
    mMobileInitialized = true;
    const auto& session = SessionData::Get();
    mUserId = platform::Md5::Hex(session.deviceId());
    if (!session.appVersion().empty()) mAppVersion = session.appVersion();
    // A non-empty text handed in wins; otherwise the token is built here, after mUserId, which it
    // contains.
    mSessionCode = sessionCode.isText() && !sessionCode.asText().empty() ? sessionCode.asText()
                                                                         : sessionToken();
    // These records join whatever was queued before and leave together in the first batch.
    trackSessionStart();
    trackUser(GetUserAttributesFromDevice());
    trackEvent("DeviceInfo", GetUserAttributesFromDevice());
    processQueue();
    if (!mProcessTimer) {
        mProcessTimer = std::make_unique<platform::RepeatingTimer>(
            platform::Runtime::timers(), SEND_EVENT_FREQUENCY, [this] { processQueue(); });
        mProcessTimer->start();
    }
}

void Swrve::processQueue() {
    // One batch is out at a time: the timer's ticks do nothing while an answer is awaited, and new
    // records gather in mEventQueue.
    if (!mEventsInProgress.empty() || mEventQueue.empty()) return;
    if (!mMobileInitialized) {
        Debug::Assert(false, "Sending mobile Swrve event before initialized", Debug::LEVEL_ERROR);
        return;
    }
    // mEventsInProgress is empty here, so the swap moves the whole queue over and leaves an empty
    // one for new records.
    mEventsInProgress.swap(mEventQueue);
    sendBatch();
}

Value Swrve::batchOf() const {
    const Value data = Value::NewList();
    for (const Value& event : mEventsInProgress) data.push(event);
    return Value::BagOf({{"user", mUserId},
                         {"version", SWRVE_VERSION},
                         {"app_version", mAppVersion},
                         {"session_token", mSessionCode},
                         {"data", data}});
}

void Swrve::sendBatch() {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = SessionData::Get().text(API_HOST_KEY) + BATCH_PATH;
    request.contentType = "application/json";
    request.body = CompatibilityUtil::JSONEncode(batchOf());
    if (mDebugMode) {
        platform::Runtime::diagnostics().trace(
            "Swrve batch of " + std::to_string(mEventsInProgress.size()) + " records to " +
            request.url + ", session token " + platform::SecretText::Mask(mSessionCode));
    }
    platform::HttpClient::Default().send(
        std::move(request),
        [this, alive = std::weak_ptr<bool>(mAlive)](platform::HttpResponse answer) {
            // The answer can arrive after this object is gone; the weak pointer has then expired,
            // and the object must not be touched.
            if (alive.expired()) return;
            onAnswer(answer.ok(), answer.error);
        });
}

void Swrve::onAnswer(bool ok, const std::string& error) {
    if (mDebugMode) {
        platform::Runtime::diagnostics().trace(ok ? std::string("Swrve batch answered")
                                                  : "Swrve batch failed: " + error);
    }
    // After a failure, a batch A, B with C queued meanwhile becomes A, B, C, since walking
    // backwards with push_front restores the order. If that exceeds the limit, trimQueue drops A
    // first.
    if (!ok) {
        // Ahead of what was queued meanwhile, in their order; the next tick sends them.
        for (auto it = mEventsInProgress.rbegin(); it != mEventsInProgress.rend(); ++it)
            mEventQueue.push_front(*it);
        trimQueue();
    }
    // Cleared after success and failure alike; while it holds anything, processQueue sends
    // nothing.
    mEventsInProgress.clear();
}

}  // namespace tulvane
