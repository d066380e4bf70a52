#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "platform/runtime/Timers.h"

namespace tulvane {

// The batch analytics adapter. On a mobile platform every tracked event becomes one
// record ({type, time: the session clock, ...}) in a queue held in memory; once the
// upload is started (`initMobile`) the queue leaves as JSON batches, one in flight at a
// time, every SEND_EVENT_FREQUENCY ms. A batch whose post fails goes back to the front
// of the queue in its order. Off a mobile platform events go to the hosting page, when
// there is one and the session holds an analytics session code.
//
// The queue is bounded: past MAX_QUEUED records the oldest are dropped, so a service
// that cannot be reached (or an upload never started) does not fill memory.
class Swrve : public Singleton {
    TULVANE_SINGLETON(Swrve, Singleton)

public:
    static inline const std::string SWRVE_VERSION = "2";
    static constexpr int SEND_EVENT_FREQUENCY = 10000;
    static inline const std::string BATCH_PATH = "/1/batch";
    static inline const std::string APP_LAUNCH_PATH = "/1/app_launch";
    static inline const std::string CLICK_THRU_PATH = "/1/click_thru";
    // The launch parameters that name the service's hosts (deployment settings).
    static inline const std::string API_HOST_KEY = "swrve_api_host";
    static inline const std::string LINK_HOST_KEY = "swrve_link_host";
    static constexpr std::size_t MAX_QUEUED = 1000;

    explicit Swrve(Token token) : Singleton(token) {}
    ~Swrve() override;
    static Swrve& Get() { return Singleton::Get<Swrve>(); }

    // "session_start" unless a session is active; "session_end" only while one is.
    void trackSessionStart();
    void trackSessionEnd();
    // How often the life cycle asked for either, recorded or not.
    int sessionStarts() const { return sessionStarts_; }
    int sessionEnds() const { return sessionEnds_; }

    // {type "event", time, name: the subtypes present and the name joined by ".",
    // payload}: a number as {value: n}, none as an empty bag. Characters other than
    // letters, digits and "_" leave the name and the subtypes.
    void trackEvent(const std::string& name, const Value& data, const Value& subtype1 = Value(),
                    const Value& subtype2 = Value(), const Value& subtype3 = Value());
    void trackPurchase(const std::string& item, double cost,
                       const std::string& currency = "premium", const Value& payloadObj = Value());
    void trackCurrencyGiven(double amount, const std::string& currency = "premium",
                            const Value& payloadObj = Value());
    void trackBuyIn(const std::string& rewardCurrency, double rewardAmount, double localCost,
                    const std::string& localCurrency, const std::string& paymentProvider);
    void trackUser(const Value& attributes);

    // Starts the batch upload, once.
    void initMobile(const Value& sessionCode = Value());
    void setDebugMode(bool on) { mDebugMode = on; }

    static Value GetUserAttributesFromDevice();
    static Value GetUserAttributesFromFbInfo(const Value& fbInfo);

    const std::deque<Value>& queued() const { return mEventQueue; }
    std::size_t inFlight() const { return mEventsInProgress.size(); }
    bool initialized() const { return mMobileInitialized; }
    // Sends the queue as one batch when none is in flight.
    void processQueue();

private:
    void record(Value event);
    void trimQueue();
    void sendBatch();
    void onAnswer(bool ok, const std::string& error);
    void callPage(const std::string& function, const std::vector<Value>& arguments) const;
    Value batchOf() const;
    std::string sessionToken() const;
    static std::string WordsOnly(const std::string& text);
    static Value Now();

    bool mMobileInitialized = false;
    bool mDebugMode = false;
    std::deque<Value> mEventQueue;
    std::deque<Value> mEventsInProgress;
    bool mSessionActive = false;
    std::string mSessionCode;
    std::string mUserId;
    std::string mAppVersion = "unknown";
    std::unique_ptr<platform::RepeatingTimer> mProcessTimer;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::size_t mDropped = 0;
    int sessionStarts_ = 0;
    int sessionEnds_ = 0;
};

}  // namespace tulvane
