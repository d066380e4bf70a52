#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../InTurn.h"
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
using tulvane::bench::InTurn;

namespace {

constexpr int kFiles = 200;

// One file of a start-up load as the device cache holds it.
struct CachedFile {
    std::string path;        // content-relative, as the manifests list it
    std::string loaderType;  // as the game asks for it
    bool dataFile = false;   // checked against the server's manifest
    std::size_t size = 0;
};

// A start-up load's mix, 1 KiB to 256 KiB: a quarter data files (1 to 64 KiB, each
// checked against the manifest's hash and parsed), half asset packages (16 to 256 KiB)
// and a quarter sounds (4 to 128 KiB), interleaved.
CachedFile FileOf(int i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
        case 0:
            return {"xml/data" + n + ".xml", "", true, std::size_t{1024} << (i / 4 % 7)};
        case 3:
            return {"sound/sound" + n + ".mp3", AssetManager::LOADER_SOUND, false,
                    std::size_t{4096} << (i / 4 % 6)};
        default:
            return {"stf/high/package" + n + ".stf", AssetManager::LOADER_BINARY, false,
                    std::size_t{16384} << (i / 2 % 5)};
    }
}

// A data file of rows, as the static data files are, of about that size.
std::string DataFileOf(std::size_t size, int seed) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<datalist>\n";
    for (int row = 0; xml.size() + 100 < size; ++row) {
        xml += "  <data id=\"row" + std::to_string(row) + "\" value=\"" +
               std::to_string(row * 37 + seed) + "\" name=\"Caf\xC3\xA9 " + std::to_string(row) +
               "\" tags=\"colour,season,mood\"/>\n";
    }
    xml += "</datalist>\n";
    return xml;
}

std::string BytesOf(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

// The files already in the device cache (both manifests list them with the same hash),
// a ready device cache, and the asset manager over them.
class CachedFiles {
public:
    CachedFiles() {
        // Memory freed by one round stays with the process for the next, as a running
        // game's heap does: otherwise each round would mostly time the system handing
        // fresh pages to whichever side allocates first.
        ::mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        platform::FileStore::Install(&files_);
        platform::HttpClient::Install(&http_);
        CacheManifest::Entries entries;
        for (int i = 0; i < kFiles; ++i) {
            CachedFile file = FileOf(i);
            const std::string bytes =
                file.dataFile ? DataFileOf(file.size, i) : BytesOf(file.size, i);
            file.size = bytes.size();
            temp_.put("storage/" + file.path, bytes);
            entries[file.path] = platform::Md5::Hex(bytes);
            bare_.push_back({(temp_ / ("storage/" + file.path)).string(), file.dataFile});
            files.push_back(std::move(file));
        }
        temp_.put("storage/" + MobileCache::LOCAL_MANIFEST_PATH, CacheManifest::ToText(entries));
        server_.put(MobileCache::REMOTE_MANIFEST_PATH_HIGH, CacheManifest::ToText(entries));

        Singleton::ResetForTests();
        Singleton::Init<SessionData>();
        SessionData::Get().init(Value::BagOf({{"asset_path", server_.baseUrl()},
                                              {"global_version", "1"},
                                              {"sessionCode", "bench"},
                                              {"dev_mode", "0"}}));
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform_.stage);
        GameLoop::Get().setupAutoUpdate(platform_.loop.frame);
        Singleton::Init<AssetManager>();
        cache_ = std::make_shared<MobileCache>();
        AssetManager::Get().setLocalCache(cache_);
        bool ready = false;
        cache_->init([&ready] { ready = true; });
        while (!ready) turn();
        for (const auto& file : files) urls_.push_back(server_.url(file.path));
    }
    ~CachedFiles() {
        Singleton::ResetForTests();
        StageManager::ResetForTests();
        platform::FileStore::Install(nullptr);
        platform::HttpClient::Install(nullptr);
    }

    // Loads every file through the asset manager, then forgets them again; the number
    // of files that arrived from the device cache.
    int loadThroughAssetManager() {
        AssetManager& assets = AssetManager::Get();
        int arrived = 0;
        const Callback counted([&arrived] { ++arrived; });
        for (int i = 0; i < kFiles; ++i) {
            assets.loadAsset(files[i].path, urls_[i], counted, -1, true, 10, files[i].loaderType);
        }
        assets.start();
        // Only the completions: what a frame adds to them is the same with or without
        // the asset manager.
        while (arrived < kFiles) {
            platform_.completions.waitFor(std::chrono::milliseconds(1));
            platform_.completions.drain();
        }
        int held = 0;
        for (const auto& file : files) {
            if (!assets.getAsset(file.path).isNone()) ++held;
            assets.unloadAsset(file.path);
        }
        return held;
    }

    // The least a load of these files needs: each opened, read whole into a buffer of
    // its size, closed, and each data file's bytes digested for its check; the buffers
    // are held until every file has arrived, as the loaded files are, then freed.
    std::size_t readBare() const {
        std::vector<std::unique_ptr<char[]>> held;
        held.reserve(bare_.size());
        std::size_t bytes = 0;
        for (const auto& [file, dataFile] : bare_) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat info;
            if (fd < 0 || ::fstat(fd, &info) != 0) throw std::runtime_error("cannot read " + file);
            const auto size = static_cast<std::size_t>(info.st_size);
            held.emplace_back(new char[size]);
            std::size_t used = 0;
            ssize_t n;
            while (used < size && (n = ::read(fd, held.back().get() + used, size - used)) > 0)
                used += static_cast<std::size_t>(n);
            ::close(fd);
            if (dataFile)
                benchmark::DoNotOptimize(
                    platform::Md5::Hex(std::string_view(held.back().get(), used)));
            bytes += used;
        }
        return bytes;
    }

    std::vector<CachedFile> files;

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
    std::vector<std::string> urls_;
    std::vector<std::pair<std::string, bool>> bare_;
};

// Cached loads through the asset manager against the least work on the same files,
// timed in turn in the same run.
void BM_CachedFilesThroughAssetManager(benchmark::State& state) {
    CachedFiles files;
    std::size_t bytes = 0;
    for (const auto& file : files.files) bytes += file.size;
    InTurn(state).run([&] { benchmark::DoNotOptimize(files.loadThroughAssetManager()); },
                      [&] { benchmark::DoNotOptimize(files.readBare()); });
    state.counters["files"] = kFiles;
    state.counters["kib"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_CachedFilesThroughAssetManager)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
