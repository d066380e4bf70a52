#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The device position; creating it starts nothing.
class GeoLocationUtil : public Singleton {
    TULVANE_SINGLETON(GeoLocationUtil, Singleton)

public:
    explicit GeoLocationUtil(Token token) : Singleton(token) {}
    static GeoLocationUtil& Get() { return Singleton::Get<GeoLocationUtil>(); }
};

}  // namespace tulvane
