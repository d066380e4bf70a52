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
    // Until the server-error alerts exist, the server's refusals and connection
    // failures end the boot in an error-severity assertion (the restart road).
    void onMobileSessionFault(const Value& fault);
    void onConnectionFailure(const Value& error);
    static void ReportServerError(const Value& error);

    bool mIsSilent = false;
};

}  // namespace tulvane
