/*
 * Makes the position sensor at the first request and feeds its fixes to a list of callbacks. That
 * request is settled by a fix, a denial or the time limit, and each of these answers the whole
 * list with the last position, which is null until a fix has come. Later requests are answered
 * alone from the stored position and stay in the list for further fixes.
 */
#include "framework/native/GeoLocationUtilNative.h"

#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

GeoLocationUtilNative::~GeoLocationUtilNative() {
    if (!mGeo) return;
    // Both listeners capture this object, and the sensor is held by a shared pointer, so it could
    // outlive them.
    mGeo->statusChanged.disconnect(mStatusHook);
    mGeo->positionUpdated.disconnect(mPositionHook);
}

void GeoLocationUtilNative::requestPosition(const Callback& callback) {
    auto& source = platform::PositionSensor::CurrentSource();
    if (!mGeo && !source.supported()) {
        if (callback) FunctionUtil::CallWithOptionalArgs(callback, lastPosition());
        return;
    }
    // Added before the sensor is made, so that an early answer to the list reaches this callback
    // too.
    if (callback) mCallbackList.add(callback);
    if (mGeo) {
        if (callback) FunctionUtil::CallWithOptionalArgs(callback, lastPosition());
        return;
    }
    mGeo = source.make();
    if (!mGeo) {
        answerAll();
        return;
    }
    mStatusHook = mGeo->statusChanged.connect([this] { onStatus(); });
    if (mGeo->denied()) {
        answerAll();
        return;
    }
    listenToPositions();
    mFirstFixLimit = std::make_unique<platform::RepeatingTimer>(
        platform::Runtime::timers(), FIRST_FIX_LIMIT_MS, [this] { onFirstFixLate(); });
    mFirstFixLimit->start();
}

void GeoLocationUtilNative::onFirstFixLate() {
    // The timer repeats, so stopping it here makes the limit fire once.
    stopFirstFixLimit();
    if (mLatLong.isNone()) answerAll();
}

void GeoLocationUtilNative::stopFirstFixLimit() {
    if (mFirstFixLimit) mFirstFixLimit->stop();
}

void GeoLocationUtilNative::listenToPositions() {
    // Zero means not connected. A second connection would deliver each fix twice.
    if (mPositionHook) return;
    mPositionHook =
        mGeo->positionUpdated.connect([this](double lat, double lon) { onPosition(lat, lon); });
}

void GeoLocationUtilNative::onStatus() {
    if (mGeo->denied()) {
        stopFirstFixLimit();
        mGeo->positionUpdated.disconnect(mPositionHook);
        // Cleared so that a later grant can connect again.
        mPositionHook = 0;
        answerAll();
    } else {
        listenToPositions();
    }
}

void GeoLocationUtilNative::onPosition(double lat, double lon) {
    stopFirstFixLimit();
    if (mLatLong.isNone()) mLatLong = Value::NewBag();
    mLatLong.set("lat", lat);
    mLatLong.set("long", lon);
    answerAll();
}

void GeoLocationUtilNative::answerAll() {
    mCallbackList.callWithContext(lastPosition());
}

std::optional<LatLong> GeoLocationUtilNative::latLong() const {
    if (mLatLong.isNone()) return std::nullopt;
    return LatLong(mLatLong["lat"].asNumber(), mLatLong["long"].asNumber());
}

void GeoLocationUtilNative::setUpdateFrequency(long milliseconds) {
    if (mGeo) mGeo->setUpdateInterval(milliseconds);
}

void GeoLocationUtilNative::disableUpdates() {
    setUpdateFrequency(NO_UPDATES_INTERVAL);
}

void GeoLocationUtilNative::registerUpdateCallback(const Callback& callback) {
    if (callback) mCallbackList.add(callback);
}

void GeoLocationUtilNative::unregisterUpdateCallback(const Callback& callback) {
    mCallbackList.remove(callback);
}

}  // namespace tulvane
