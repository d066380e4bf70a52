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
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "controller/Arbiter.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "gameserver/GameServer.h"
#include "platform/runtime/SocialSignIn.h"
#include "play/PlayPipe.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_FirstTimePurchase.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_RewardDetail.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/generated/ui_Social.h"
#include "ui/screen/DebugPopup.h"
#include "ui/screen/MenuHud.h"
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
    explicit Menu(const GameDriver::Options& options) : game_(options) {}

    // `ready`: until when the start-up is done, beyond the load.
    bool start(std::string& error, const std::function<bool()>& ready = nullptr) {
        game_.start();
        if (!game_.surface()) {
            error = "no headless OpenGL ES 2: " + game_.graphicsError();
            return false;
        }
        if (!game_.runUntilBooted() ||
            !game_.runUntil([&ready] { return Arbiter::Get().isLoaded() && (!ready || ready()); },
                            4000)) {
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

    static GameDriver::Options Local(bool testMode) {
        GameDriver::Options options;
        options.graphics = true;
        if (testMode) options.params = Value::BagOf({{"test_mode", "1"}});
        return options;
    }

private:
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
        // The first purchase goes through the terms.
        {"terms",
         [](Menu& m) {
             UserDataObject::Me()->addCash(5000, true, "gallery");
             m.tap(*RewardDetailScreen::Get()
                        .layout()
                        ->mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase);
         },
         Shown<FirstTimePurchase>},
        {"code",
         [](Menu& m) {
             const auto& terms = *FirstTimePurchase::Get().layout();
             m.tap(*terms.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree);
             m.tap(*terms.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm);
         },
         Shown<DiscountCodeScreen>},
        // The codes bought so far, behind the rewards list's button; the list asks for
        // them again first.
        {"history",
         [](Menu& m) {
             m.tab(MenuHud::TAB_REWARD_POINTS);
             m.game().frames(kSettleFrames);
             m.tap(*RewardScreen::Get().layout()->mc0_RewardsTopCenterGroup_mcContent_btnPurchased);
             m.game().runUntil(Shown<RewardHistoryScreen>, 600);
         },
         Shown<RewardHistoryScreen>},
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
int Draw(Menu& menu, const std::vector<Shot>& shots, const std::filesystem::path& out,
         const std::function<bool()>& ready = nullptr) {
    std::string error;
    if (!menu.start(error, ready)) {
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

// Friends and gifts come from the game server: two players of the social sign-in on
// the stand-in server on loopback, each on an installation of its own; the first one
// makes itself known, the second one's social tab shows it as a friend, and a gift of
// its in the inbox.
constexpr const char* kServerKey = "gallery-signing-key-0123456789abcdefghijklmnop";

GameDriver::Options Online(const gameserver::GameServer& server,
                           const testing::TempFolder& storage) {
    std::ofstream(storage / "platform.txt", std::ios::binary) << "fb";
    GameDriver::Options options;
    options.graphics = true;
    options.signingKey = kServerKey;
    options.storageDir = storage.path().string();
    options.params = Value::BagOf({{"is_local", "0"},
                                   {"comm_path", server.gatewayUrl()},
                                   {"reachabilityUrl", server.gatewayUrl()},
                                   {"asset_path", "bundle:asset/"}});
    return options;
}

bool FriendsIn() {
    return GameDataManager::Get().getFriendList() && !GameActionManager::Get().isBusy() &&
           !GameActionManager::Get().hasPendingActions();
}

std::vector<Shot> SocialShots(const std::string& friendId) {
    return {
        {"social-friends", [](Menu& m) { m.tab(MenuHud::TAB_SOCIAL); }, Shown<SocialScreen>},
        {"social-inbox",
         [friendId](Menu& m) {
             GiftDataObject::CreateOrUpdateIncoming(
                 Value(friendId),
                 Value::BagOf(
                     {{"type", GiftDataObject::TYPE_REWARD_POINTS},
                      {"timeStamp", static_cast<double>(SessionData::Get().currentTimeStamp())}}));
             m.tap(
                 *SocialScreen::Get().layout()->mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox);
         },
         [] { return Shown<SocialScreen>() && SocialScreen::Get().showsInbox(); }},
    };
}

struct Installation {
    std::string name;
    testing::TempFolder storage;
    std::unique_ptr<platform::StandInSocialSignIn> signIn;
};

Menu* Install(std::unique_ptr<Menu>& menu, Installation& player,
              const gameserver::GameServer& server) {
    menu.reset();
    player.signIn =
        std::make_unique<platform::StandInSocialSignIn>("standin-" + player.name, kServerKey);
    platform::SocialSignIn::Install(player.signIn.get());
    menu = std::make_unique<Menu>(Online(server, player.storage));
    auto& application = menu->game().platform().application;
    application.deviceId = (player.name + "-device-0123456789abcdef").substr(0, 32);
    application.credential = player.name + "-credential-0123456789abcdef0123456789abcdef01234567";
    return menu.get();
}

int DrawSocial(const std::filesystem::path& out) {
    const auto shots = SocialShots("");
    testing::TempFolder folder;
    gameserver::GameServer::Options options;
    options.database = folder / "server.db";
    options.signingKey = kServerKey;
    options.catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
    gameserver::GameServer server(options);
    server.start(0);
    int failed = 0;
    std::unique_ptr<Menu> menu;
    Installation bride{"bride", {}, nullptr}, groom{"groom", {}, nullptr};
    std::string brideId, error;
    if (!Install(menu, bride, server)->start(error, FriendsIn)) {
        std::cerr << "the first social player: " << error << "\n";
        failed = static_cast<int>(shots.size());
    } else {
        brideId = Lang::ToText(SessionData::Get().myUserId());
        failed = Draw(*Install(menu, groom, server), SocialShots(brideId), out, FriendsIn);
    }
    menu.reset();
    platform::SocialSignIn::Install(nullptr);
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
    int failed = 0;
    {
        Menu player(Menu::Local(false));
        failed += Draw(player, PlayerShots(), out);
    }
    // The debug popup only comes up in test mode, which also shows the HUD's debug
    // button: a run of its own, so the player's screens show the player's HUD.
    {
        Menu tester(Menu::Local(true));
        failed += Draw(tester, TesterShots(), out);
    }
    failed += DrawSocial(out);
    if (failed) std::cerr << failed << " menu screens not drawn\n";
    return failed == 0 ? 0 : 1;
}
