#pragma once

#include <memory>

#include "framework/comm/load/NewLoadController.h"
#include "framework/core/Singleton.h"

namespace tulvane {

// The top-level controller outside play.
class Arbiter : public Singleton {
    TULVANE_SINGLETON(Arbiter, Singleton)

public:
    explicit Arbiter(Token token) : Singleton(token) {}
    static Arbiter& Get() { return Singleton::Get<Arbiter>(); }

    // Begins the start-up load: the static data, behind the start-up load controller.
    void start();
    bool started() const { return started_; }
    // The start-up load's main steps are done.
    bool isLoaded() const { return mIsLoaded; }
    // The in-app restart up to the new boot, which the caller then starts: every
    // manager of the run is reset, so the boot registers everything once again.
    void reboot();
    NewLoadController& loadController() { return mLoadController; }

private:
    void onLoaded();

    bool started_ = false;
    bool mIsLoaded = false;
    NewLoadController mLoadController;
};

}  // namespace tulvane
