#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/comm/AssetManager.h"
#include "framework/comm/MobileCache.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "platform/fake/FakePlatform.h"
#include "platform/files/FileStore.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Dispatch.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"
#include "support/loopback/ContentServer.h"

namespace tulvane::testing {

// One start of the game's asset loading against the loopback content server: the fake
// platform, temporary storage and bundle folders (temp/storage, temp/bundle), the
// served folder (temp/content), session data pointing at the server, the game loop on
// the fake frame event and the asset manager. `restart` is the next start of the
// program over the same folders. Logged errors are kept in `errors`.
class AssetFixture : public ::testing::Test {
protected:
    static constexpr int kMaxTurns = 3000;

    AssetFixture() {
        platform::FileStore::Install(&files);
        platform::HttpClient::Install(&http);
        startProgram();
    }
    ~AssetFixture() override {
        ResetState();
        platform::FileStore::Install(nullptr);
        platform::HttpClient::Install(nullptr);
    }

    static void ResetState() {
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
        StageManager::ResetForTests();
        CommUtil::ResetForTests();
        platform::Dispatch::SetUncaughtHandler(nullptr);
    }

    // Extra launch parameters for the next start.
    Value launchParams = Value::NewBag();

    void startProgram() {
        ResetState();
        Singleton::Init<SessionData>();
        Value params = Value::BagOf({{"asset_path", server.baseUrl()},
                                     {"global_version", "12"},
                                     {"package_asset_path", "asset/"},
                                     {"sessionCode", "session"}});
        for (const auto& [key, value] : *launchParams.asBag()) params.set(key, value);
        SessionData::Get().init(params);
        ErrorManager::Get().addLogErrorCallback(Callback([this](std::string text, bool handled) {
            (handled ? errors : warnings).push_back(text);
        }));
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
        Singleton::Init<AssetManager>();
    }
    void restart() {
        cache.reset();
        delivered.clear();
        startProgram();
    }

    AssetManager& assets() { return AssetManager::Get(); }
    std::string url(const std::string& path) const { return server.url(path); }

    // Sets a device cache as the boot does and waits until it is ready.
    bool bootCache() {
        cache = std::make_shared<MobileCache>();
        assets().setLocalCache(cache);
        bool ready = false;
        cache->init([&ready] { ready = true; });
        return turnUntil([&] { return ready; });
    }

    // A callback that records the key it gets.
    Callback record() {
        return Callback([this](std::string key) { delivered.push_back(key); });
    }

    bool turnUntil(const std::function<bool()>& done, std::int64_t frameMs = 100,
                   int maxTurns = kMaxTurns) {
        return loop(frameMs).until(done, maxTurns);
    }
    void turns(int count, std::int64_t frameMs = 100) { loop(frameMs).turns(count); }
    // Waits a moment for network or worker activity, never long.
    void idle() { loop(100).idle(); }
    TurnLoop loop(std::int64_t frameMs) {
        return TurnLoop(platform).watching(http).frameMs(frameMs);
    }
    bool loadedAll(std::size_t count) const { return delivered.size() >= count; }

    platform::FakePlatform platform;
    TempFolder temp;
    tulvane::loopback::ContentServer server{temp / "content"};
    platform::HttpClient http{platform.completions};
    platform::FileStore files{temp / "storage", temp / "bundle", platform.completions};
    std::shared_ptr<MobileCache> cache;
    std::vector<std::string> delivered;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

}  // namespace tulvane::testing
