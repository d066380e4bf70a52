// The menu screens drawn from the running game: the whole program in local mode on the
// fake platform with a headless GL surface, a new player taken through the menus as a
// player would open them, each screen's frame written to OUTPUT/<screen>.png once its
// opening has played. Every screen must come up and be drawn: one that does not fails
// the run.
//   tulvane-menu-gallery OUTPUT_DIR
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "controller/Arbiter.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "play/PlayPipe.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/screen/DebugPopup.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/SettingsPopup.h"
#include "ui/screen/WalkInDetailScreen.h"
#include "ui/screen/WalkInScreen.h"
#include "ui/screen/map/MapScreen.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui/screen/social/SocialScreen.h"

namespace {

using namespace tulvane;
using tulvane::testing::GameDriver;

// Frames for an opening (a popup's "popupIn", a screen's first frames) to play out.
constexpr int kSettleFrames = 45;
// A drawn menu has its art: more colours than a blank or a one-colour stage.
constexpr std::size_t kFewestColours = 6;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <class T>
bool Shown() {
    const T* component = GameUiManager::Get().cached<T>();
    return component && component->visible() && component->asset()->parent() != nullptr;
}

// One run of the program up to its main menu on the game tab.
class Menu {
public:
    explicit Menu(bool testMode) : game_(Options(testMode)) {}

    bool start(std::string& error) {
        game_.start();
        if (!game_.surface()) {
            error = "no headless OpenGL ES 2: " + game_.graphicsError();
            return false;
        }
        if (!game_.runUntil([] { return Arbiter::Get().isLoaded(); })) {
            error = "the start-up load did not finish";
            return false;
        }
        GameUiManager::Get().hideAll(GameUiManager::LAYER_POPUP_OVER);
        // Read again from the built files, as the menu's tests do: the start-up load's
        // read of a package can come with images that fail to decode.
        for (const char* name : {"ui", "playui", "newUserFlow"}) {
            const std::string key = std::string(name) + "_stf";
            StfManager::Get().unload(key);
            bool loaded = false;
            StfManager::Get().loadEmbeddedStf(
                key, Read(std::string(TULVANE_PACKAGE_DIR) + "/" + name + ".stf"),
                Callback([&loaded](std::string) { loaded = true; }));
            if (!game_.runUntil([&loaded] { return loaded; })) {
                error = std::string("the package ") + name + " did not load";
                return false;
            }
        }
        // The tips were seen: each picture shows its screen, not a tip over it.
        const auto me = UserDataObject::Me();
        for (const int bit :
             {UserDataObject::BIT_TUTORIAL_GETTING_STARTED, UserDataObject::BIT_TUTORIAL_WALKINS,
              UserDataObject::BIT_TUTORIAL_REWARD_POINTS})
            me->setPromoBit(bit, true);
        MenuHud::Show();
        MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
        game_.frames(kSettleFrames);
        return true;
    }

    GameDriver& game() { return game_; }
    void tap(const platform::gpu::GpuNode& node) {
        const auto box = node.bounds(nullptr);
        game_.tap(box.x + box.width / 2, box.y + box.height / 2);
        game_.frames(1);
    }
    void tab(int tab) {
        GameUiManager::Get().hideAll(GameUiManager::LAYER_POPUP_OVER);
        MenuHud::Get().gotoTab(tab);
        game_.frames(1);
    }

private:
    static GameDriver::Options Options(bool testMode) {
        GameDriver::Options options;
        options.graphics = true;
        if (testMode) options.params = Value::BagOf({{"test_mode", "1"}});
        return options;
    }

    GameDriver game_;
};

// A screen of the gallery: how the player opens it, and whether it then shows.
struct Shot {
    std::string name;
    std::function<void(Menu&)> open;
    std::function<bool()> shows;
};

std::vector<Shot> PlayerShots() {
    return {
        {"map", [](Menu& m) { m.tab(MenuHud::TAB_GAME); }, Shown<MapScreen>},
        {"planner", [](Menu& m) { m.tab(MenuHud::TAB_PLANNER); }, Shown<PlannerScreen>},
        {"walk-ins",
         [](Menu& m) {
             // Walk-ins open at story position 3; the map's button leads to them.
             const auto me = UserDataObject::Me();
             for (int n = 1; n < UserDataObject::UNLOCK_WALKIN_STORY_STEP; ++n)
                 me->completeStoryStep(n, 3);
             PlayPipe::Get().clearUnlocks();
             m.tab(MenuHud::TAB_GAME);
             m.game().frames(kSettleFrames);
             m.tap(
                 *MapScreen::Get()
                      .layout()
                      ->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient);
         },
         Shown<WalkInScreen>},
        // Nothing in the game opens it (the walk-in rows lead straight to a visit): shown
        // for the first walk-in, as its show asks.
        {"walk-in-detail",
         [](Menu&) {
             const auto walkIns = ClientDataObject::GetAllWalkIns();
             if (!walkIns.empty()) WalkInDetailScreen::Show(walkIns.front());
         },
         Shown<WalkInDetailScreen>},
        {"rewards", [](Menu& m) { m.tab(MenuHud::TAB_REWARD_POINTS); }, Shown<RewardScreen>},
        {"reward-detail",
         [](Menu& m) {
             auto& list =
                 *RewardScreen::Get().layout()->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
             if (list.items() && list.items()->count() > 0) list.setSelectedIndex(0);
             m.game().frames(1);
         },
         Shown<RewardDetailScreen>},
        // A guest's social tab: the tip and the way to the social sign-in.
        {"social-guest", [](Menu& m) { m.tab(MenuHud::TAB_SOCIAL); }, Shown<SocialScreen>},
        {"settings",
         [](Menu& m) {
             m.tab(MenuHud::TAB_GAME);
             m.tap(*MenuHud::Get().layout()->mc0_MenuHudTopRightGroup_btnSettings);
         },
         Shown<SettingsPopup>},
    };
}

std::vector<Shot> TesterShots() {
    return {
        {"debug",
         [](Menu& m) {
             m.tab(MenuHud::TAB_GAME);
             m.tap(*MenuHud::Get().layout()->mc0_MenuHudTopRightGroup_btnDebug);
         },
         Shown<DebugPopup>},
    };
}

// Opens each screen in turn and writes its picture; how many failed.
int Draw(bool testMode, const std::vector<Shot>& shots, const std::filesystem::path& out) {
    Menu menu(testMode);
    std::string error;
    if (!menu.start(error)) {
        std::cerr << error << "\n";
        return static_cast<int>(shots.size());
    }
    int failed = 0;
    for (const Shot& shot : shots) {
        shot.open(menu);
        menu.game().frames(kSettleFrames);
        if (!shot.shows()) {
            std::cerr << shot.name << ": the screen did not show\n";
            ++failed;
            continue;
        }
        const auto picture = menu.game().frame();
        std::set<std::uint32_t> colours;
        for (int y = 0; y < picture.height(); y += 8)
            for (int x = 0; x < picture.width(); x += 8) colours.insert(picture.pixel(x, y));
        if (colours.size() < kFewestColours) {
            std::cerr << shot.name << ": nothing drawn\n";
            ++failed;
            continue;
        }
        const std::string file = (out / (shot.name + ".png")).string();
        if (!menu.game().saveFrame(file, error)) {
            std::cerr << file << ": " << error << "\n";
            ++failed;
            continue;
        }
        std::cout << file << "\n";
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tulvane-menu-gallery OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    // The debug popup only comes up in test mode, which also shows the HUD's debug
    // button: a run of its own, so the player's screens show the player's HUD.
    const int failed = Draw(false, PlayerShots(), out) + Draw(true, TesterShots(), out);
    if (failed) std::cerr << failed << " menu screens not drawn\n";
    return failed == 0 ? 0 : 1;
}
