#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/comm/AssetManager.h"
#include "framework/comm/CacheManifest.h"
#include "framework/comm/MobileCache.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/fake/FakePlatform.h"
#include "platform/files/FileStore.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Md5.h"
#include "support/TempFolder.h"
#include "support/loopback/ContentServer.h"

using namespace tulvane;

namespace {

constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 512;

// 200 small files already in the device cache (both manifests list them with the same
// hash), a ready device cache, and the asset manager over them.
class CachedFiles {
public:
    CachedFiles() {
        platform::FileStore::Install(&files_);
        platform::HttpClient::Install(&http_);
        CacheManifest::Entries entries;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = "bench/file" + std::to_string(i) + ".txt";
            const std::string bytes(kFileBytes, static_cast<char>('a' + i % 26));
            temp_.put("storage/" + path, bytes);
            entries[path] = platform::Md5::Hex(bytes);
            paths_.push_back(path);
        }
        temp_.put("storage/" + MobileCache::LOCAL_MANIFEST_PATH, CacheManifest::ToText(entries));
        server_.put(MobileCache::REMOTE_MANIFEST_PATH_HIGH, CacheManifest::ToText(entries));

        Singleton::ResetForTests();
        Singleton::Init<SessionData>();
        SessionData::Get().init(Value::BagOf({{"asset_path", server_.baseUrl()},
                                              {"global_version", "1"},
                                              {"sessionCode", "bench"}}));
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform_.stage);
        GameLoop::Get().setupAutoUpdate(platform_.loop.frame);
        Singleton::Init<AssetManager>();
        cache_ = std::make_shared<MobileCache>();
        AssetManager::Get().setLocalCache(cache_);
        bool ready = false;
        cache_->init([&ready] { ready = true; });
        while (!ready) turn();
        for (const auto& path : paths_) urls_.push_back(server_.url(path));
    }
    ~CachedFiles() {
        Singleton::ResetForTests();
        StageManager::ResetForTests();
        platform::FileStore::Install(nullptr);
        platform::HttpClient::Install(nullptr);
    }

    // Loads every file through the asset manager, then forgets them again.
    std::size_t loadThroughAssetManager() {
        AssetManager& assets = AssetManager::Get();
        int arrived = 0;
        const Callback counted([&arrived] { ++arrived; });
        for (int i = 0; i < kFiles; ++i) assets.loadAsset(paths_[i], urls_[i], counted);
        assets.start();
        // Only the completions: what a frame adds to them is the same with or without
        // the asset manager.
        while (arrived < kFiles) {
            platform_.completions.waitFor(std::chrono::milliseconds(1));
            platform_.completions.drain();
        }
        std::size_t bytes = 0;
        for (const auto& key : paths_) {
            bytes += assets.getAsset(key).text().size();
            assets.unloadAsset(key);
        }
        return bytes;
    }

    std::size_t readPlainly() const {
        std::size_t bytes = 0;
        for (const auto& path : paths_) {
            std::ifstream in(temp_ / ("storage/" + path), std::ios::binary);
            const std::string data((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            bytes += data.size();
        }
        return bytes;
    }

private:
    void turn() {
        platform_.frame();
        if (http_.inFlight() != 0)
            http_.waitForActivity(std::chrono::milliseconds(1));
        else
            platform_.completions.waitFor(std::chrono::milliseconds(1));
    }

    platform::FakePlatform platform_;
    tulvane::testing::TempFolder temp_;
    tulvane::loopback::ContentServer server_{temp_ / "content"};
    platform::HttpClient http_{platform_.completions};
    platform::FileStore files_{temp_ / "storage", temp_ / "bundle", platform_.completions};
    std::shared_ptr<MobileCache> cache_;
    std::vector<std::string> paths_;
    std::vector<std::string> urls_;
};

double SecondsOf(const std::function<void()>& run, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The ratio counter compares with plain reads of the same files, timed in the same run.
void BM_CachedFilesThroughAssetManager(benchmark::State& state) {
    CachedFiles files;
    for (auto _ : state) benchmark::DoNotOptimize(files.loadThroughAssetManager());
    const double managed =
        SecondsOf([&] { benchmark::DoNotOptimize(files.loadThroughAssetManager()); }, 20);
    const double plain = SecondsOf([&] { benchmark::DoNotOptimize(files.readPlainly()); }, 20);
    state.counters["plain_us"] = plain * 1e6;
    state.counters["managed_us"] = managed * 1e6;
    state.counters["ratio"] = managed / plain;
}
BENCHMARK(BM_CachedFilesThroughAssetManager)->Unit(benchmark::kMillisecond);

void BM_CachedFilesPlainReads(benchmark::State& state) {
    CachedFiles files;
    for (auto _ : state) benchmark::DoNotOptimize(files.readPlainly());
}
BENCHMARK(BM_CachedFilesPlainReads)->Unit(benchmark::kMillisecond);

}  // namespace
