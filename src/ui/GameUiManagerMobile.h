#pragma once

#include <string>

#include "ui/GameUiManager.h"

namespace tulvane {

// The device variant of the game's UI manager: its alerts are the platform's native
// alerts.
class GameUiManagerMobile : public GameUiManager {
    TULVANE_SINGLETON(GameUiManagerMobile, GameUiManager)

public:
    explicit GameUiManagerMobile(Token token) : GameUiManager(token) {}
    static GameUiManagerMobile& Get() { return Singleton::Get<GameUiManagerMobile>(); }

    // A tap on a button closes the alert, then calls that button's callback, if any.
    // Without the native alert on the device: the base's debug line, and no callback.
    void showNativeMessage(const std::string& title, const std::string& message,
                           const std::string& button1 = "OK", Callback callback1 = nullptr,
                           const std::string& button2 = "", Callback callback2 = nullptr) override;
};

}  // namespace tulvane
