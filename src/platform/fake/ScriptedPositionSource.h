#pragma once

#include <memory>

#include "platform/fake/ScriptedPositionSensor.h"

namespace tulvane::platform {

// Makes the one scripted sensor, denied at start when told.
class ScriptedPositionSource final : public PositionSensor::Source {
public:
    bool supported() const override { return isSupported; }
    std::shared_ptr<PositionSensor> make() override {
        ++made;
        sensor->isDenied = deniedAtStart;
        return sensor;
    }

    bool isSupported = true;
    bool deniedAtStart = false;
    int made = 0;
    std::shared_ptr<ScriptedPositionSensor> sensor = std::make_shared<ScriptedPositionSensor>();
};

}  // namespace tulvane::platform
