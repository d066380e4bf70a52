#pragma once

// The program up to its menu for the menu benchmarks, and the least work on a menu
// package that opening a screen is weighed against.

#include <benchmark/benchmark.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>

#include "controller/Arbiter.h"
#include "data/persistent/UserDataObject.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "platform/runtime/PngCodec.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"
#include "ui/screen/MenuHud.h"

namespace tulvane::bench {

// The built package file of a package name ("ui", "playui").
inline std::string PackagePath(const std::string& name) {
    return std::string(TULVANE_PACKAGE_DIR) + "/" + name + ".stf";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no package at " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reading the package file, splitting it (the description block inflated) and decoding
// each of its images.
inline void BarePackage(const std::string& path) {
    const std::string bytes = ReadFile(path);
    StfFileParser::Progress progress;
    const StfFileContents contents = StfFileParser::Parse(bytes, progress);
    for (const auto& image : contents.images) {
        platform::PngCodec::Image decoded;
        std::string error;
        if (!platform::PngCodec::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + image.offset, image.length,
                decoded, error))
            throw std::runtime_error(error);
        benchmark::DoNotOptimize(decoded.rgba.data());
    }
}

// The program in local mode up to its menu on the game tab, drawing into a headless
// surface or not; in test mode when asked (the debug popup is only for it). The tips
// were seen, so that no tip covers a screen.
struct Menu {
    testing::GameDriver game;

    static testing::GameDriver::Options Options(bool graphics, bool testMode) {
        testing::GameDriver::Options options;
        options.graphics = graphics;
        if (testMode) options.params = Value::BagOf({{"test_mode", "1"}});
        return options;
    }
    explicit Menu(bool graphics, bool testMode = false) : game(Options(graphics, testMode)) {
        game.start();
        if (!game.runUntil([] { return Arbiter::Get().isLoaded(); }))
            throw std::runtime_error("the start-up load did not finish");
        GameUiManager::Get().hideAll(GameUiManager::LAYER_POPUP_OVER);
        const auto me = UserDataObject::Me();
        for (const int bit :
             {UserDataObject::BIT_TUTORIAL_GETTING_STARTED, UserDataObject::BIT_TUTORIAL_WALKINS,
              UserDataObject::BIT_TUTORIAL_REWARD_POINTS})
            me->setPromoBit(bit, true);
        // Read again from the built files, as the tests of the menu do: the start-up
        // load's read of a package can come with images that fail to decode.
        reload({"ui", "playui"});
        MenuHud::Show();
        MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
        game.frames(2);
    }
    void reload(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const std::string key = std::string(name) + "_stf";
            StfManager::Get().unload(key);
            bool loaded = false;
            StfManager::Get().loadEmbeddedStf(key, ReadFile(PackagePath(name)),
                                              Callback([&loaded](std::string) { loaded = true; }));
            if (!game.runUntil([&loaded] { return loaded; }))
                throw std::runtime_error(std::string("the package ") + name + " did not load");
        }
    }
    void tap(const platform::gpu::GpuNode& node) {
        const auto box = node.bounds(nullptr);
        game.tap(box.x + box.width / 2, box.y + box.height / 2);
    }
};

}  // namespace tulvane::bench
