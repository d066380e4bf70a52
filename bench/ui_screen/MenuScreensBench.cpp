// Opening each menu screen from the menu HUD in the running program (local mode, a new
// player, the GPU stage drawn into a headless surface when one can be made): the way the
// player opens it (a tab, the map's walk-in button, a row of a list, a HUD button) builds
// the screen from its package, binds it and draws the first frame. Each is weighed
// against the least work on the package that holds its layout, in the same run: reading
// the file, splitting it and decoding its images (the goal: within 1.5 times that).
//
// Every iteration starts from the menu as the in-app restart leaves it: no menu screen
// built and the packages read again (screens built once release their clip data).
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "MenuBench.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "play/PlayPipe.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/screen/DebugPopup.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/SettingsPopup.h"
#include "ui/screen/WalkInDetailScreen.h"
#include "ui/screen/WalkInScreen.h"
#include "ui/screen/map/MapScreen.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardHistoryScreen.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui/screen/social/SocialScreen.h"

using namespace tulvane;

namespace {

constexpr int kIterations = 15;

template <class T>
bool Shown() {
    const T* component = GameUiManager::Get().cached<T>();
    return component && component->visible();
}

// No menu screen or popup of the menus built, the packages read again, the HUD shown on
// the tab.
void Afresh(bench::Menu& menu, int tab) {
    GameUiManager& ui = GameUiManager::Get();
    ui.hideAll(GameUiManager::LAYER_POPUP_OVER);
    ui.kill<MenuHud>();
    ui.kill<MapScreen>();
    ui.kill<PlannerScreen>();
    ui.kill<WalkInScreen>();
    ui.kill<WalkInDetailScreen>();
    ui.kill<RewardScreen>();
    ui.kill<RewardDetailScreen>();
    ui.kill<FirstTimePurchase>();
    ui.kill<DiscountCodeScreen>();
    ui.kill<RewardHistoryScreen>();
    ui.kill<SocialScreen>();
    ui.kill<SettingsPopup>();
    ui.kill<DebugPopup>();
    menu.reload({"ui", "playui"});
    MenuHud::Show();
    MenuHud::Get().gotoTab(tab);
    menu.game.frames(1);
}

void SelectFirst(orvex::PooledList& list) {
    if (list.items() && list.items()->count() > 0) list.setSelectedIndex(0);
}

struct Screen {
    const char* name;
    // The package that holds the screen's layout.
    const char* package;
    bool testMode;
    // The tab the HUD is on before, and what leads up to the opening, untimed.
    int tab;
    std::function<void(bench::Menu&)> leadUp;
    std::function<void(bench::Menu&)> open;
    std::function<bool()> shown;
};

void UnlockWalkIns() {
    const auto me = UserDataObject::Me();
    for (int n = 1; n < UserDataObject::UNLOCK_WALKIN_STORY_STEP; ++n) me->completeStoryStep(n, 3);
    PlayPipe::Get().clearUnlocks();
}

// One code of the sample offer "r1", made once.
std::shared_ptr<DiscountCodeDataObject> BoughtCode() {
    const Value all = DiscountCodeDataObject::GetAll();
    for (const auto& [key, value] : *all.asBag())
        if (auto code = std::dynamic_pointer_cast<DiscountCodeDataObject>(value.asInstance()))
            return code;
    return DiscountCodeDataObject::CreateNew("BENCH-1", "r1");
}

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"Planner", "ui", false, MenuHud::TAB_GAME, nullptr,
         [](bench::Menu&) { MenuHud::Get().gotoTab(MenuHud::TAB_PLANNER); }, Shown<PlannerScreen>},
        {"WalkIns", "playui", false, MenuHud::TAB_GAME,
         [](bench::Menu& menu) {
             UnlockWalkIns();
             MapScreen::Reset();
             menu.game.frames(40);  // the walk-in button slides in
         },
         [](bench::Menu& menu) {
             menu.tap(
                 *MapScreen::Get()
                      .layout()
                      ->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient);
         },
         Shown<WalkInScreen>},
        // Nothing in the game opens it: shown for the first walk-in, as its show asks.
        {"WalkInDetail", "playui", false, MenuHud::TAB_GAME,
         [](bench::Menu& menu) {
             UnlockWalkIns();
             UserDataObject::Me()->generateMissingWalkIns();
             menu.game.frames(1);
         },
         [](bench::Menu&) { WalkInDetailScreen::Show(ClientDataObject::GetAllWalkIns().front()); },
         Shown<WalkInDetailScreen>},
        {"Rewards", "ui", false, MenuHud::TAB_GAME, nullptr,
         [](bench::Menu&) { MenuHud::Get().gotoTab(MenuHud::TAB_REWARD_POINTS); },
         Shown<RewardScreen>},
        {"RewardDetail", "ui", false, MenuHud::TAB_REWARD_POINTS, nullptr,
         [](bench::Menu&) {
             SelectFirst(
                 *RewardScreen::Get().layout()->mc0_RewardsTopCenterGroup_mcContent_mcScrollList);
         },
         Shown<RewardDetailScreen>},
        // The terms, a bought code and the history as the reward detail and the rewards
        // list open them.
        {"Terms", "ui", false, MenuHud::TAB_REWARD_POINTS, nullptr,
         [](bench::Menu&) { FirstTimePurchase::Show(RewardStaticDataObject::Get("r1")); },
         Shown<FirstTimePurchase>},
        {"DiscountCode", "ui", false, MenuHud::TAB_REWARD_POINTS, nullptr,
         [](bench::Menu&) { DiscountCodeScreen::Show(BoughtCode(), nullptr, false); },
         Shown<DiscountCodeScreen>},
        {"RewardHistory", "ui", false, MenuHud::TAB_REWARD_POINTS,
         [](bench::Menu&) { BoughtCode(); }, [](bench::Menu&) { RewardHistoryScreen::Show(); },
         Shown<RewardHistoryScreen>},
        {"Social", "ui", false, MenuHud::TAB_GAME, nullptr,
         [](bench::Menu&) { MenuHud::Get().gotoTab(MenuHud::TAB_SOCIAL); }, Shown<SocialScreen>},
        {"SettingsPopup", "ui", false, MenuHud::TAB_GAME, nullptr,
         [](bench::Menu& menu) {
             menu.tap(*MenuHud::Get().layout()->mc0_MenuHudTopRightGroup_btnSettings);
         },
         Shown<SettingsPopup>},
        {"DebugPopup", "ui", true, MenuHud::TAB_GAME, nullptr,
         [](bench::Menu& menu) {
             menu.tap(*MenuHud::Get().layout()->mc0_MenuHudTopRightGroup_btnDebug);
         },
         Shown<DebugPopup>},
    };
    return screens;
}

void BM_OpenFromTheMenuHud(benchmark::State& state, const Screen& screen) {
    bench::Menu menu(true, screen.testMode);
    const std::string path = bench::PackagePath(screen.package);
    bench::InTurn(state).run(
        [&] {
            Afresh(menu, screen.tab);
            if (screen.leadUp) screen.leadUp(menu);
        },
        [&] {
            screen.open(menu);
            menu.game.frames(1);
            // Ends the run: an opening that does nothing would be timed as next to nothing.
            if (!screen.shown()) state.SkipWithError("the screen did not open");
        },
        [&] { bench::BarePackage(path); });
    state.counters["drawn"] = menu.game.surface() ? 1 : 0;
}

const bool registered = [] {
    for (const Screen& screen : Screens())
        benchmark::RegisterBenchmark(
            (std::string("BM_OpenFromTheMenuHud/") + screen.name).c_str(),
            [&screen](benchmark::State& state) { BM_OpenFromTheMenuHud(state, screen); })
            ->UseManualTime()
            // A fixed count: each iteration's untimed start from a fresh menu takes far
            // longer than the opening, which would otherwise set the count.
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
