#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The hook for analytics sessions; the device boot starts one per boot, and nothing
// listens to it.
class SessionTracker : public Singleton {
    TULVANE_SINGLETON(SessionTracker, Singleton)

public:
    explicit SessionTracker(Token token) : Singleton(token) {}
    static SessionTracker& Get() { return Singleton::Get<SessionTracker>(); }

    void startSession() {}
};

}  // namespace tulvane
