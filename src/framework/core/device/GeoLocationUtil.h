#pragma once

#include <optional>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/LatLong.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// The device position. Here every operation does nothing and there is no position;
// the device variant reads the position sensor.
//
// Position callbacks are called with one value: the position as a bag with `lat` and
// `long` in degrees, or null when there is none.
class GeoLocationUtil : public Singleton {
    TULVANE_SINGLETON(GeoLocationUtil, Singleton)

public:
    explicit GeoLocationUtil(Token token) : Singleton(token) {}
    static GeoLocationUtil& Get() { return Singleton::Get<GeoLocationUtil>(); }

    virtual void requestPosition(const Callback& callback = nullptr) { (void)callback; }
    // The last position; none before the first fix.
    virtual std::optional<LatLong> latLong() const { return std::nullopt; }
    virtual void setUpdateFrequency(long milliseconds) { (void)milliseconds; }
    virtual void disableUpdates() {}
    virtual void registerUpdateCallback(const Callback& callback) { (void)callback; }
    virtual void unregisterUpdateCallback(const Callback& callback) { (void)callback; }
};

}  // namespace tulvane
