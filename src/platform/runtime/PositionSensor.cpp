/*
 * Hands out position sensors from the installed source, or from one that has no sensor. A fixed
 * fix goes through the completion queue, so the caller can connect to positionUpdated after make
 * returns. The installed source is held as a plain pointer, and whoever installs it keeps it
 * alive.
 */
#include "platform/runtime/PositionSensor.h"

#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

namespace {

PositionSensor::Source*& Installed() {
    static PositionSensor::Source* installed = nullptr;
    return installed;
}

class FixedSensor final : public PositionSensor {
public:
    explicit FixedSensor(bool denied) : denied_(denied) {}
    bool denied() const override { return denied_; }

private:
    bool denied_;
};

}  // namespace

PositionSensor::Source& PositionSensor::CurrentSource() {
    static FixedPositionSource none = FixedPositionSource::NoSensor();
    return Installed() ? *Installed() : none;
}

void PositionSensor::InstallSource(Source* source) {
    Installed() = source;
}

std::shared_ptr<PositionSensor> FixedPositionSource::make() {
    if (mode_ == Mode::None) return nullptr;
    auto sensor = std::make_shared<FixedSensor>(mode_ == Mode::Denied);
    if (mode_ == Mode::Fix) {
        // The queued call does not keep the sensor alive: if its owner drops it before that turn,
        // nothing is emitted.
        std::weak_ptr<PositionSensor> weak = sensor;
        Runtime::completions().post([weak, lat = lat_, lon = lon_] {
            if (const auto s = weak.lock()) s->positionUpdated.emit(lat, lon);
        });
    }
    return sensor;
}

}  // namespace tulvane::platform
