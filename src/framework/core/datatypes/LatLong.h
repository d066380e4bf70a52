#pragma once

#include "framework/core/datatypes/Point.h"

namespace tulvane {

// A position in degrees as the device reports it: the latitude in x, the longitude
// in y, so every point operation works on it.
class LatLong : public Point {
public:
    explicit LatLong(double lat = 0, double lon = 0);

    double lat() const { return x; }
    void setLat(double lat) { x = lat; }
    // `long` itself is a reserved word.
    double long_() const { return y; }
    void setLong(double lon) { y = lon; }
};

}  // namespace tulvane
