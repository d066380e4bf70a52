#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The batch analytics adapter. Session starts and ends are counted; nothing is sent
// while no analytics session is configured.
class Swrve : public Singleton {
    TULVANE_SINGLETON(Swrve, Singleton)

public:
    explicit Swrve(Token token) : Singleton(token) {}
    static Swrve& Get() { return Singleton::Get<Swrve>(); }

    void trackSessionStart() { ++sessionStarts_; }
    void trackSessionEnd() { ++sessionEnds_; }
    int sessionStarts() const { return sessionStarts_; }
    int sessionEnds() const { return sessionEnds_; }

private:
    int sessionStarts_ = 0;
    int sessionEnds_ = 0;
};

}  // namespace tulvane
