#pragma once

#include <memory>
#include <string>

#include "framework/comm/load/NewLoadController.h"
#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "ui/GameShell.h"

namespace tulvane {

// The top-level controller outside play: the start-up load behind the loading screen,
// the location gate, the main menu with its intro popups, and the in-app restart. It is
// the game shell that screens below it reach.
class Arbiter : public Singleton, public GameShell {
    TULVANE_SINGLETON(Arbiter, Singleton)

public:
    static constexpr int TAB_GAME = 4;
    static constexpr int MAX_PRODUCT_TEXTURE_SIZE = 512;

    explicit Arbiter(Token token);
    ~Arbiter() override;
    static Arbiter& Get() { return Singleton::Get<Arbiter>(); }

    // Runs the start-up load: static data, the asset list, the player's records, the
    // categories and catalogue, then the lazy items.
    void start();
    // A start-up load has begun since the last restart.
    bool started() const { return started_; }
    // The start-up load's main steps are done.
    bool isLoaded() const override { return mIsLoaded; }
    void enterMainMenu(bool showWalkin = false) override;
    // The in-app restart: resets the services in a fixed order and runs the boot again.
    void reboot() override;
    NewLoadController& loadController() { return *mLoadController; }
    const std::shared_ptr<NewLoadController>& sharedLoadController() const {
        return mLoadController;
    }

private:
    void onLoaded();
    void startMenu();
    void showIntroPopups();

    // The calls into the menus and shared popups.
    static void ShowSpinner(const std::string& message);
    static void HideSpinner();
    static void ShowMenuHud();
    static bool CheckShowGettingStartedTip(const Callback& closeCallback);
    static bool CheckShowDailyBonus(const Callback& closeCallback);
    static void ShowLocationPopup(const Callback& closeCallback);
    static void ShowWalkInScreen();

    bool started_ = false;
    bool mIsLoaded = false;
    std::shared_ptr<NewLoadController> mLoadController;
};

}  // namespace tulvane
