#pragma once

#include "framework/core/BootController.h"

namespace tulvane {

// The boot: from the ready GPU stage to the hand-over to the top-level controller.
class GameBootController : public BootController {
    TULVANE_SINGLETON(GameBootController, BootController)

public:
    explicit GameBootController(Token token) : BootController(token) {}
    static GameBootController& Get() { return Singleton::Get<GameBootController>(); }

    void startBootSequence() override;
    bool isBootComplete() const { return mIsBootComplete; }

protected:
    virtual void initSession();
    void onLoadingScreenLoaded();
    void startGame();

    bool mIsBootComplete = false;

private:
    // The browser build's answer to a handled error: reload the hosting page.
    static void ShowFatalError();
};

}  // namespace tulvane
