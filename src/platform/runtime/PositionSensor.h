#pragma once

#include <memory>

#include "platform/runtime/Signal.h"

namespace tulvane::platform {

// The device's position sensor. Its events come in turn with the main loop.
class PositionSensor {
public:
    virtual ~PositionSensor() = default;

    // The player refused the game access to the position.
    virtual bool denied() const = 0;
    virtual void setUpdateInterval(long milliseconds) { updateInterval_ = milliseconds; }
    long updateInterval() const { return updateInterval_; }

    // Access was allowed or refused since the last look at `denied`.
    Signal<> statusChanged;
    // Latitude and longitude in degrees.
    Signal<double, double> positionUpdated;

    // Where sensors come from: a device without one unless a source was installed.
    class Source {
    public:
        virtual ~Source() = default;
        virtual bool supported() const = 0;
        virtual std::shared_ptr<PositionSensor> make() = 0;
    };
    static Source& CurrentSource();
    // Null puts "no sensor" back.
    static void InstallSource(Source* source);

private:
    long updateInterval_ = 0;
};

// The desktop's stand-in, set on the command line: no sensor, access refused, or one
// fix at a place, reported on the turn after the sensor is made.
class FixedPositionSource final : public PositionSensor::Source {
public:
    enum class Mode { None, Denied, Fix };

    static FixedPositionSource NoSensor() { return FixedPositionSource(Mode::None, 0, 0); }
    static FixedPositionSource Refused() { return FixedPositionSource(Mode::Denied, 0, 0); }
    static FixedPositionSource At(double lat, double lon) {
        return FixedPositionSource(Mode::Fix, lat, lon);
    }

    bool supported() const override { return mode_ != Mode::None; }
    std::shared_ptr<PositionSensor> make() override;

private:
    FixedPositionSource(Mode mode, double lat, double lon) : mode_(mode), lat_(lat), lon_(lon) {}

    Mode mode_;
    double lat_;
    double lon_;
};

}  // namespace tulvane::platform
