#pragma once

#include <functional>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The batch analytics adapter. Session starts and ends are counted. On a mobile
// platform each tracked event becomes one event record for the adapter's batch upload,
// handed to the uploader when one is connected (nothing is kept without one); off a
// mobile platform events go to the hosting page, which this build has none of.
class Swrve : public Singleton {
    TULVANE_SINGLETON(Swrve, Singleton)

public:
    using Uploader = std::function<void(const Value& event)>;

    explicit Swrve(Token token) : Singleton(token) {}
    static Swrve& Get() { return Singleton::Get<Swrve>(); }

    void trackSessionStart() { ++sessionStarts_; }
    void trackSessionEnd() { ++sessionEnds_; }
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

    void setUploader(Uploader uploader) { uploader_ = std::move(uploader); }

private:
    void record(const Value& event) const;
    static std::string WordsOnly(const std::string& text);
    static Value Now();

    int sessionStarts_ = 0;
    int sessionEnds_ = 0;
    Uploader uploader_;
};

}  // namespace tulvane
