#pragma once

#include "platform/runtime/PositionSensor.h"

namespace tulvane::platform {

// A position sensor that the test drives: fixes, refusals and permissions on demand.
class ScriptedPositionSensor final : public PositionSensor {
public:
    bool denied() const override { return isDenied; }
    void emitFix(double lat, double lon) { positionUpdated.emit(lat, lon); }
    void emitDenied() {
        isDenied = true;
        statusChanged.emit();
    }
    void emitAllowed() {
        isDenied = false;
        statusChanged.emit();
    }

    bool isDenied = false;
};

}  // namespace tulvane::platform
