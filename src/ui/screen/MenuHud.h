#pragma once

#include <memory>
#include <optional>

#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/graphics/ui_mobile/component/GpuUiComponent.h"
#include "platform/runtime/Signal.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class ui_MenuHud;

// The menu HUD above the menu screens: five tabs that choose the screen, the player's
// level, xp and reward points, a back button that screens set for themselves, the
// settings and debug buttons, and the gift badge of the social tab. It remembers the
// current menu screen, so that one menu screen at a time is shown.
class MenuHud : public GpuUiComponent {
public:
    static constexpr int TAB_REWARD_POINTS = 0;
    static constexpr int TAB_PLANNER = 1;
    static constexpr int TAB_SOCIAL = 2;
    static constexpr int TAB_DIAMONDS = 3;
    static constexpr int TAB_GAME = 4;
    static constexpr int MAX_TABS = 5;
    static constexpr int MAX_BADGE = 99;

    // Reads the player's record: made only once the records have loaded.
    MenuHud();
    explicit MenuHud(std::shared_ptr<ui_MenuHud> layout);
    ~MenuHud() override;

    static MenuHud& Get();
    static MenuHud& Show();
    static MenuHud& Hide();

    void gotoTab(int targetTab);
    void setCurrentScreen(std::optional<GameMenuScreen::ScreenClass> screen);
    const std::optional<GameMenuScreen::ScreenClass>& currentScreen() const {
        return mCurrentScreen;
    }
    // The shown instance of the current screen, or null.
    GameMenuScreen* currentScreenInstance() const;
    void setBackButtonCallback(Callback callback);
    bool hasBackButtonCallback() const { return static_cast<bool>(mBackButtonCallback); }
    void showCurrentScreen();
    void hideCurrentScreen();
    void showTabs();
    void hideTabs();
    void updatePlayer();

    void onShow() override;
    void onHide() override;
    void dispose() override;

    const std::shared_ptr<ui_MenuHud>& layout() const { return mAsset; }

private:
    void onTabChange();
    void showTab(int tab);
    static std::optional<GameMenuScreen::ScreenClass> TabScreen(int tab);
    void onSettingsClick();
    void onDebugClick();
    void onPopupClosed();
    void disconnectBack();

    std::shared_ptr<ui_MenuHud> mAsset;
    Callback mBackButtonCallback;
    platform::Signal<>::Id mBackHook = 0;
    platform::Signal<>::Id mTabHook = 0;
    std::optional<GameMenuScreen::ScreenClass> mCurrentScreen;
    Callback mUpdateHook;
};

}  // namespace tulvane
