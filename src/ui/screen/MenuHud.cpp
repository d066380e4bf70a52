/*
 * Links the tab bar, the menu screens and the player's record. A tab change hides the current
 * screen, maps the tab to a screen class and has the UI manager show it, while a screen shown by
 * another route reports itself through setCurrentScreen(). Both paths meet in mCurrentScreen,
 * which also decides which screen hears that the settings popup opened or closed. While the HUD is
 * shown, a game loop hook keeps the player's values up to date.
 */
#include "ui/screen/MenuHud.h"

#include <algorithm>
#include <string>

#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/screen/DebugPopup.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/SettingsPopup.h"
#include "ui/screen/map/MapScreen.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui/screen/social/SocialScreen.h"

namespace tulvane {

MenuHud::MenuHud() : MenuHud(std::make_shared<ui_MenuHud>(false, true)) {}

MenuHud::MenuHud(std::shared_ptr<ui_MenuHud> layout)
    : GpuUiComponent(layout), mAsset(std::move(layout)) {
    mAsset->mc0_MenuHudBottomCenterGroup_mcTabs_btnRewards_mcContent_mcComingSoon->setVisible(
        false);
    mAsset->mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner_mcContent_mcComingSoon->setVisible(
        false);
    mAsset->mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcComingSoon->setVisible(false);
    mAsset->mc0_MenuHudBottomCenterGroup_mcTabs_btnDiamondShop_mcContent_mcComingSoon->setVisible(
        false);
    mAsset->mc0_MenuHudTopCenterGroup_mcDiamond->setVisible(false);
    // An empty callback also hides the back button, so it stays hidden until a screen sets one.
    setBackButtonCallback(nullptr);
    updatePlayer();
    registerButton(mAsset->mc0_MenuHudTopRightGroup_btnSettings,
                   Callback::Member(this, &MenuHud::onSettingsClick));
    registerButton(mAsset->mc0_MenuHudTopRightGroup_btnDebug,
                   Callback::Member(this, &MenuHud::onDebugClick));
    // The mode is read once, here: a later change of it does not show or hide the button on this
    // instance.
    const SessionData& session = SessionData::Get();
    mAsset->mc0_MenuHudTopRightGroup_btnDebug->setVisible(session.devMode() || session.testMode());
}

MenuHud::~MenuHud() {
    disconnectBack();
    if (mTabHook && mAsset && mAsset->mc0_MenuHudBottomCenterGroup_mcTabs)
        mAsset->mc0_MenuHudBottomCenterGroup_mcTabs->change.disconnect(mTabHook);
    // The game loop may be destroyed before the HUD, hence the existence check.
    if (mUpdateHook && Singleton::Exists<GameLoop>())
        GameLoop::Get().unregisterUpdate(mUpdateHook, Value(), true);
}

MenuHud& MenuHud::Get() {
    return GameUiManager::Get().getComponent<MenuHud>();
}

MenuHud& MenuHud::Show() {
    MenuHud& hud = Get();
    hud.showCurrentScreen();
    return GameUiManager::Get().show<MenuHud>(GameUiManager::LAYER_HUD_TOP);
}

// Hiding also forgets the current screen. A following Show() therefore brings up the HUD alone,
// unless a screen was made current in between.
MenuHud& MenuHud::Hide() {
    MenuHud& hud = Get();
    hud.hideCurrentScreen();
    GameUiManager::Get().hide<MenuHud>();
    return hud;
}

void MenuHud::onShow() {
    GpuUiComponent::onShow();
    // Hooked once: the tabs keep choosing screens while the HUD is hidden.
    if (!mTabHook)
        mTabHook =
            mAsset->mc0_MenuHudBottomCenterGroup_mcTabs->change.connect([this] { onTabChange(); });
    mUpdateHook = GameLoop::Get().registerUpdate(Callback::Member(this, &MenuHud::updatePlayer),
                                                 Value(), true, 0, "menuHudPlayerUpdate");
    // Fills in the values at once instead of leaving old ones until the first update.
    updatePlayer();
}

void MenuHud::onHide() {
    if (mUpdateHook) GameLoop::Get().unregisterUpdate(mUpdateHook, Value(), true);
    // Cleared so that the destructor does not unregister the same hook again.
    mUpdateHook = nullptr;
    GpuUiComponent::onHide();
}

// Both signal ids go back to 0, which means not connected, so the destructor that runs later skips
// them. The base is disposed last, because the disconnects still need the layout's nodes.
void MenuHud::dispose() {
    disconnectBack();
    mBackButtonCallback = nullptr;
    if (mTabHook) mAsset->mc0_MenuHudBottomCenterGroup_mcTabs->change.disconnect(mTabHook);
    mTabHook = 0;
    GpuUiComponent::dispose();
}

void MenuHud::updatePlayer() {
    const auto me = UserDataObject::Me();
    // Without a player record the texts, the bar and the badge keep what they showed before.
    if (!me) return;
    mAsset->mc0_MenuHudTopCenterGroup_mcRewardsPoints_txtStarValue->setText(
        std::to_string(me->cash()));
    mAsset->mc0_MenuHudTopLeftGroup_txtLevel->setText("Level " + std::to_string(me->level()));
    mAsset->mc0_MenuHudTopLeftGroup_mcXpBar->setValue(me->xpProgress());
    const auto gifts = GiftDataObject::GetIncomingList().size();
    mAsset->mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcSocialIdentifier->setVisible(
        gifts > 0);
    // The number is capped: 7 gifts show as 7, and 120 show as 99. With no gifts the text is 0,
    // but the badge around it is hidden.
    mAsset
        ->mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcSocialIdentifier_txtClientNumber
        ->setText(std::to_string(std::min<std::size_t>(gifts, MAX_BADGE)));
}

// Another valid tab reaches showTab() through the bar's change signal, so it relies on the hook
// made in the first onShow(). The tab already selected calls showTab() directly, which hides its
// screen and shows it again.
void MenuHud::gotoTab(int targetTab) {
    auto& tabs = *mAsset->mc0_MenuHudBottomCenterGroup_mcTabs;
    // The tab bar takes no index beyond its tabs: such a tab goes to the assertion.
    if (tabs.selectedIndex() == targetTab || targetTab < 0 || targetTab >= MAX_TABS)
        showTab(targetTab);
    else
        tabs.setSelectedIndex(targetTab);
}

void MenuHud::onTabChange() {
    showTab(mAsset->mc0_MenuHudBottomCenterGroup_mcTabs->selectedIndex());
}

void MenuHud::showTab(int tab) {
    Debug::Assert(tab >= 0 && tab < MAX_TABS, "MenuHud: Invalid target tab " + std::to_string(tab),
                  Debug::LEVEL_ERROR);
    hideCurrentScreen();
    // Set before the show call: the screen's own onShow() passes the same class to
    // setCurrentScreen(), which then finds nothing to change and returns. For an index out of
    // range this is empty, so if the assertion returns, no screen is shown.
    mCurrentScreen = TabScreen(tab);
    showCurrentScreen();
}

std::optional<GameMenuScreen::ScreenClass> MenuHud::TabScreen(int tab) {
    switch (tab) {
        case TAB_REWARD_POINTS:
            return GameMenuScreen::ScreenClass::Of<RewardScreen>();
        case TAB_PLANNER:
        // Planner and diamonds share one class, so going from tab 1 to tab 3 hides the planner
        // screen and shows the same class again.
        case TAB_DIAMONDS:
            return GameMenuScreen::ScreenClass::Of<PlannerScreen>();
        case TAB_SOCIAL:
            return GameMenuScreen::ScreenClass::Of<SocialScreen>();
        case TAB_GAME:
            return GameMenuScreen::ScreenClass::Of<MapScreen>();
        default:
            return std::nullopt;
    }
}

// Classes are compared by type alone, and two empty values count as equal. Passing an empty value
// while a screen is current hides that screen and leaves none. The old class stays stored during
// the hide call and is replaced only afterwards.
void MenuHud::setCurrentScreen(std::optional<GameMenuScreen::ScreenClass> screen) {
    if (screen == mCurrentScreen) return;
    if (mCurrentScreen) GameUiManager::Get().hide(mCurrentScreen->type);
    mCurrentScreen = std::move(screen);
}

GameMenuScreen* MenuHud::currentScreenInstance() const {
    if (!mCurrentScreen) return nullptr;
    auto* screen = dynamic_cast<GameMenuScreen*>(GameUiManager::Get().cached(mCurrentScreen->type));
    // The cast gives null for a component that is not a GameMenuScreen, and a hidden screen counts
    // as none, so popup notices reach only a visible screen.
    return screen && screen->visible() ? screen : nullptr;
}

void MenuHud::showCurrentScreen() {
    if (mCurrentScreen)
        GameUiManager::Get().show(mCurrentScreen->type, mCurrentScreen->make,
                                  GameUiManager::LAYER_GAME);
}

void MenuHud::hideCurrentScreen() {
    // Forgotten first: the hide step of the screen may ask for the current screen.
    const auto screen = std::move(mCurrentScreen);
    // A moved-from optional still holds a value, so without this reset the HUD would go on having
    // a current screen.
    mCurrentScreen.reset();
    if (screen) GameUiManager::Get().hide(screen->type);
}

void MenuHud::showTabs() {
    mAsset->mc0_MenuHudBottomCenterGroup->setVisible(true);
}

void MenuHud::hideTabs() {
    mAsset->mc0_MenuHudBottomCenterGroup->setVisible(false);
}

// Can be called repeatedly: an id of 0 means there is nothing to disconnect.
void MenuHud::disconnectBack() {
    if (mBackHook && mAsset && mAsset->mc0_MenuHudTopLeftGroup_btnBack)
        mAsset->mc0_MenuHudTopLeftGroup_btnBack->triggered.disconnect(mBackHook);
    mBackHook = 0;
}

void MenuHud::setBackButtonCallback(Callback callback) {
    // The old connection goes first, or one tap would run both the old and the new callback.
    disconnectBack();
    mBackButtonCallback = std::move(callback);
    const auto& button = mAsset->mc0_MenuHudTopLeftGroup_btnBack;
    if (mBackButtonCallback) {
        // The connection holds its own copy and does not read the member, which may be replaced or
        // cleared later.
        const Callback call = mBackButtonCallback;
        mBackHook = button->triggered.connect([call] { call.invoke(); });
    }
    button->setVisible(static_cast<bool>(mBackButtonCallback));
}

// The current screen is looked up again when the popup closes, so if another screen has become
// current by then, that one gets onPopupHide().
void MenuHud::onSettingsClick() {
    SettingsPopup::Show(Callback::Member(this, &MenuHud::onPopupClosed));
    if (GameMenuScreen* screen = currentScreenInstance()) screen->onPopupShow();
}

void MenuHud::onPopupClosed() {
    if (GameMenuScreen* screen = currentScreenInstance()) screen->onPopupHide();
}

void MenuHud::onDebugClick() {
    DebugPopup::Show();
}

}  // namespace tulvane
