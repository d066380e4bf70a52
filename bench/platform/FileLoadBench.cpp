#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fake/FakePlatform.h"
#include "platform/files/FileStore.h"
#include "platform/net/BulkLoader.h"
#include "platform/net/HttpClient.h"

using namespace tulvane::platform;

namespace {

constexpr int kFiles = 200;

// 200 small files in storage, made once for the whole run.
const std::filesystem::path& StorageFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tulvane-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        const std::filesystem::path root = std::filesystem::path(pattern) / "storage";
        std::filesystem::create_directories(root / "xml");
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(root / ("xml/" + std::to_string(i) + ".xml"))
                << std::string(2048, 'a' + i % 26);
        std::atexit([] { std::filesystem::remove_all(StorageFolder().parent_path()); });
        return root;
    }();
    return folder;
}

std::string PathOf(int i) {
    return "xml/" + std::to_string(i) + ".xml";
}

void BM_PlainReads(benchmark::State& state) {
    const auto& root = StorageFolder();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int i = 0; i < kFiles; ++i) {
            std::ifstream in(root / PathOf(i), std::ios::binary);
            std::ostringstream data;
            data << in.rdbuf();
            bytes += data.str().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond);

void BM_FileStoreSyncReads(benchmark::State& state) {
    FakePlatform platform;
    FileStore files(StorageFolder(), StorageFolder(), platform.completions);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int i = 0; i < kFiles; ++i)
            bytes += files.read(Folder::Storage, PathOf(i)).value().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FileStoreSyncReads)->Unit(benchmark::kMillisecond);

// The same files as one batch of the bulk loader, delivered through main-loop turns.
void BM_BulkLoaderBatch(benchmark::State& state) {
    using namespace std::chrono_literals;
    FakePlatform platform;
    FileStore files(StorageFolder(), StorageFolder(), platform.completions);
    HttpClient http(platform.completions);
    BulkLoader loader("bench", http, files, platform.completions);
    bool done = false;
    loader.addCompleteListener([&] { done = true; });
    for (auto _ : state) {
        loader.removeAll();
        done = false;
        for (int i = 0; i < kFiles; ++i) loader.add("storage:" + PathOf(i), LoadKind::Xml);
        loader.start();
        while (!done) {
            platform.completions.waitFor(1ms);
            platform.frame();
        }
        benchmark::DoNotOptimize(loader.loadedCount());
    }
}
BENCHMARK(BM_BulkLoaderBatch)->Unit(benchmark::kMillisecond);

}  // namespace
