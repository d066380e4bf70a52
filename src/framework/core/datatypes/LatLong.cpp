/*
 * Passes latitude on as x and longitude as y, unchecked.
 */
#include "framework/core/datatypes/LatLong.h"

namespace tulvane {

LatLong::LatLong(double lat, double lon) : Point(lat, lon) {}

}  // namespace tulvane
