#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The top-level controller outside play.
class Arbiter : public Singleton {
    TULVANE_SINGLETON(Arbiter, Singleton)

public:
    explicit Arbiter(Token token) : Singleton(token) {}
    static Arbiter& Get() { return Singleton::Get<Arbiter>(); }

    // Begins the start-up load.
    void start();
    bool started() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace tulvane
