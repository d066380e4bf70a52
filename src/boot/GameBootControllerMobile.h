#pragma once

#include "boot/GameBootController.h"

namespace tulvane {

// The device boot: the embedded launch parameters, the user id derived from the
// device, the sign-in and the server session.
class GameBootControllerMobile : public GameBootController {
    TULVANE_SINGLETON(GameBootControllerMobile, GameBootController)

public:
    explicit GameBootControllerMobile(Token token) : GameBootController(token) {}
    static GameBootControllerMobile& Get() { return Singleton::Get<GameBootControllerMobile>(); }

    void onPlatformConnected(bool success);
    void mobileSessionSuccess(const Value& result);
    void onLocalCacheReady();
    bool shouldForceReboot() const;

    // The launch-parameter document as one flat bag: each data row's id and value text.
    static Value ReadLaunchParameters(std::string_view document);

protected:
    void initSession() override;

private:
    // The server's refusals and failed calls go to the server-error alerts.
    void onMobileSessionFault(const Value& fault);
    // The in-app restart of the server-error alerts.
    void restart();

    bool mIsSilent = false;
};

}  // namespace tulvane
