#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "controller/Arbiter.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/controls/UnscaledButton.h"
#include "platform/gpu/GpuNode.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"
#include "ui/screen/MenuHud.h"

namespace tulvane::testing {

// The whole program in local mode up to the end of its start-up load (a new player,
// the static data), the menu and play packages loaded, then the menu HUD on the game tab as the
// main menu opens it.
class MenuTest : public ::testing::Test {
protected:
    explicit MenuTest(GameDriver::Options options = {}) : game(options) {}

    void SetUp() override {
        game.start();
        ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().isLoaded(); }));
        // The menu package and the play package (the step's cut-scene), unless the
        // start-up load brought them.
        for (const char* name : {"ui", "playui"}) {
            const std::string key = std::string(name) + "_stf";
            if (StfManager::Get().isLoaded(key)) continue;
            bool loaded = false;
            StfManager::Get().loadEmbeddedStf(
                key, Read(std::string(TULVANE_PACKAGE_DIR) + "/" + name + ".stf"),
                Callback([&loaded](std::string) { loaded = true; }));
            ASSERT_TRUE(game.runUntil([&loaded] { return loaded; }));
        }
        MenuHud::Show();
        MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
        game.frames(1);
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static MenuHud& hud() { return MenuHud::Get(); }
    static GameUiManager& ui() { return GameUiManager::Get(); }
    template <class T>
    static bool shown() {
        const T* screen = GameUiManager::Get().cached<T>();
        return screen && screen->visible() && screen->asset()->parent() != nullptr;
    }
    // The middle of a display object on the stage.
    static platform::gpu::GpuPoint middle(const platform::gpu::GpuNode& node) {
        const auto box = node.bounds(nullptr);
        return {box.x + box.width / 2, box.y + box.height / 2};
    }
    void tap(const platform::gpu::GpuNode& node) {
        const auto at = middle(node);
        game.tap(at.x, at.y);
        game.frames(1);
    }

    GameDriver game;
};

}  // namespace tulvane::testing
