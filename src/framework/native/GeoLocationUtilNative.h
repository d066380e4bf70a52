#pragma once

#include "framework/core/device/GeoLocationUtil.h"

namespace tulvane {

// The device position on a device.
class GeoLocationUtilNative : public GeoLocationUtil {
    TULVANE_SINGLETON(GeoLocationUtilNative, GeoLocationUtil)

public:
    explicit GeoLocationUtilNative(Token token) : GeoLocationUtil(token) {}
    static GeoLocationUtilNative& Get() { return Singleton::Get<GeoLocationUtilNative>(); }
};

}  // namespace tulvane
