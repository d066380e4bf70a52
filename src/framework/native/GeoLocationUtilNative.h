#pragma once

#include <memory>

#include "framework/core/device/GeoLocationUtil.h"
#include "framework/core/utils/functionUtil/CallbackList.h"
#include "platform/runtime/PositionSensor.h"
#include "platform/runtime/Timers.h"

namespace tulvane {

// The device position read from the position sensor, made at the first request and
// kept, with its listeners, for the whole process.
class GeoLocationUtilNative : public GeoLocationUtil {
    TULVANE_SINGLETON(GeoLocationUtilNative, GeoLocationUtil)

public:
    // The interval that stands for "no more updates": the largest 32-bit signed number.
    static constexpr long NO_UPDATES_INTERVAL = 2147483647;
    // How long the first request waits for a first fix before its callbacks hear the
    // last position (none): a sensor that never reports must not keep the player
    // waiting for ever. A fix that comes later still reaches them.
    static constexpr int FIRST_FIX_LIMIT_MS = 15000;

    explicit GeoLocationUtilNative(Token token) : GeoLocationUtil(token) {}
    ~GeoLocationUtilNative() override;
    static GeoLocationUtilNative& Get() { return Singleton::Get<GeoLocationUtilNative>(); }

    // Without a sensor the callback is answered at once with the last position. The
    // first request makes the sensor and waits for a first fix or a denial (an answer
    // at once when access is already refused), at most FIRST_FIX_LIMIT_MS; a later one
    // answers at once with the last position. Every callback given stays registered
    // and hears later fixes.
    void requestPosition(const Callback& callback = nullptr) override;
    std::optional<LatLong> latLong() const override;
    void setUpdateFrequency(long milliseconds) override;
    void disableUpdates() override;
    void registerUpdateCallback(const Callback& callback) override;
    void unregisterUpdateCallback(const Callback& callback) override;

private:
    void onStatus();
    void onPosition(double lat, double lon);
    void listenToPositions();
    void answerAll();
    void onFirstFixLate();
    void stopFirstFixLimit();
    Value lastPosition() const { return mLatLong.isNone() ? Value::Null() : mLatLong; }

    std::shared_ptr<platform::PositionSensor> mGeo;
    CallbackList mCallbackList;
    // One bag, made at the first fix and then changed in place: every callback gets
    // the same position.
    Value mLatLong;
    platform::Signal<>::Id mStatusHook = 0;
    platform::Signal<double, double>::Id mPositionHook = 0;
    std::unique_ptr<platform::RepeatingTimer> mFirstFixLimit;
};

}  // namespace tulvane
