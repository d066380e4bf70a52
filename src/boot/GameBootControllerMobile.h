#pragma once

#include <string>
#include <vector>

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

    // Keys that hold secrets: they come from the settings (the command line, the
    // server's session), never from the document built into the program.
    static inline const std::vector<std::string> SECRET_KEYS = {
        "gafSecretKey", "gafGameSecret", "swrveApiKey", "fbAccessToken", "sessionHMAC"};
    static Value WithoutSecrets(const Value& embedded);

    // The launch-parameter document as one flat bag: each data row's id and value text.
    static Value ReadLaunchParameters(std::string_view document);

protected:
    void initSession() override;

private:
    // The sign-in choice: the stored one without asking, else the entrance.
    void signIn();
    void openEntrance();
    // The server's refusals and failed calls go to the server-error alerts.
    void onMobileSessionFault(const Value& fault);
    // The in-app restart of the server-error alerts.
    void restart();
    // The busy indicator.
    static void ShowSpinner(const std::string& message);
    static void HideSpinner();

    bool mIsSilent = false;
};

}  // namespace tulvane
