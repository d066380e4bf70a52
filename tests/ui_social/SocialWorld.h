#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "comm/GameActionManager.h"
#include "controller/Arbiter.h"
#include "data/manager/GameDataManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "gameserver/GameServer.h"
#include "platform/gpu/GpuNode.h"
#include "platform/runtime/SocialSignIn.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_Social.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/social/SocialScreen.h"

namespace tulvane::testing {

// Players of the whole program, one running at a time, each on an installation of its
// own (device, credential, storage folder), against one stand-in game server on
// loopback; the social sign-in is the stand-in's, with the account of the installation.
class SocialWorld : public ::testing::Test {
protected:
    struct Player {
        std::string deviceId;
        std::string credential;
        std::string account;
        TempFolder storage;
    };

    SocialWorld() : server(ServerOptions(folder)) { server.start(0); }
    ~SocialWorld() override {
        game.reset();
        platform::SocialSignIn::Install(nullptr);
    }

    static std::unique_ptr<Player> NewPlayer(const std::string& name) {
        auto player = std::make_unique<Player>();
        player->deviceId = (name + "-device-0123456789abcdef").substr(0, 32);
        player->credential = name + "-credential-0123456789abcdef0123456789abcdef0123456789";
        player->account = "standin-" + name;
        return player;
    }
    // The sign-in choice the next start of the installation finds.
    static void StoreChoice(const Player& player, const std::string& code) {
        std::ofstream(player.storage / "platform.txt", std::ios::binary) << code;
    }
    static std::string StoredChoice(const Player& player) {
        std::ifstream in(player.storage / "platform.txt", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Starts the player's installation (a guest without a stored choice), up to the end
    // of its start-up load with the friend list in, then the menu on the social tab.
    void start(const Player& player) {
        game.reset();
        signIn = std::make_unique<platform::StandInSocialSignIn>(player.account, kKey);
        platform::SocialSignIn::Install(signIn.get());
        GameDriver::Options options;
        options.signingKey = kKey;
        options.storageDir = player.storage.path().string();
        options.graphics = graphics;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", server.gatewayUrl()},
                                       {"reachabilityUrl", server.gatewayUrl()},
                                       {"asset_path", "bundle:asset/"}});
        game = std::make_unique<GameDriver>(options);
        game->platform().application.deviceId = player.deviceId;
        game->platform().application.credential = player.credential;
        game->start();
        ASSERT_TRUE(game->runUntilBooted());
        ASSERT_NO_FATAL_FAILURE(untilLoaded());
        ASSERT_NO_FATAL_FAILURE(openMenu());
    }
    // The start-up load done and its friend list answered, nothing left to send.
    void untilLoaded() {
        ASSERT_TRUE(game->runUntil(
            [] {
                return Arbiter::Get().isLoaded() && GameDataManager::Get().getFriendList() &&
                       !GameActionManager::Get().isBusy() &&
                       !GameActionManager::Get().hasPendingActions();
            },
            4000, 10));
    }
    // The popups of the start-up put away (the location and the tips), the menu package
    // read again from the built file as the menu tests do, and the social tab chosen.
    void openMenu() {
        GameUiManager::Get().hideAll(GameUiManager::LAYER_POPUP_OVER);
        StfManager::Get().unload("ui_stf");
        bool loaded = false;
        StfManager::Get().loadEmbeddedStf("ui_stf",
                                          Read(std::string(TULVANE_PACKAGE_DIR) + "/ui.stf"),
                                          Callback([&loaded](std::string) { loaded = true; }));
        ASSERT_TRUE(game->runUntil([&loaded] { return loaded; }));
        MenuHud::Show();
        MenuHud::Get().gotoTab(MenuHud::TAB_SOCIAL);
        game->frames(1);
        ASSERT_TRUE(shown());
    }
    // Frames until the save pass has sent what is queued and its answer came.
    void saveNow() {
        GameDataManager::Get().triggerSaveNow();
        game->frames(1);
        ASSERT_TRUE(game->runUntil(
            [] {
                return !GameActionManager::Get().isBusy() &&
                       !GameActionManager::Get().hasPendingActions();
            },
            2000, 10));
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::string me() { return Lang::ToText(SessionData::Get().myUserId()); }
    static SocialScreen& screen() { return *GameUiManager::Get().cached<SocialScreen>(); }
    static const ui_Social& layout() { return *screen().layout(); }
    static bool shown() {
        const SocialScreen* social = GameUiManager::Get().cached<SocialScreen>();
        return social && social->visible() && social->asset()->parent() != nullptr;
    }
    // Shown on the stage: the object and every parent up to the stage visible.
    static bool OnStage(const platform::gpu::GpuNode& node) {
        for (const platform::gpu::GpuNode* at = &node; at; at = at->parent()) {
            if (!at->visible()) return false;
        }
        return true;
    }
    void tap(const platform::gpu::GpuNode& node) {
        const auto box = node.bounds(nullptr);
        game->tap(box.x + box.width / 2, box.y + box.height / 2);
        game->frames(1);
    }

    static constexpr const char* kKey = "social-signing-key-0123456789abcdefghijklmnop";

    // Whether the next start draws into a headless GL surface (for pictures).
    bool graphics = false;
    TempFolder folder;
    gameserver::GameServer server;
    std::unique_ptr<platform::StandInSocialSignIn> signIn;
    std::unique_ptr<GameDriver> game;

private:
    static gameserver::GameServer::Options ServerOptions(const TempFolder& folder) {
        gameserver::GameServer::Options options;
        options.database = folder / "server.db";
        options.signingKey = kKey;
        options.catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
        return options;
    }
};

}  // namespace tulvane::testing
