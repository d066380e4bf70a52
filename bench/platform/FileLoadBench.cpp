#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "platform/fake/FakePlatform.h"
#include "platform/files/FileStore.h"
#include "platform/net/BulkLoader.h"
#include "platform/net/HttpClient.h"

using namespace tulvane::platform;
using tulvane::bench::InTurn;

namespace {

constexpr int kFiles = 200;
constexpr std::size_t kLargest = 256 * 1024;

// 1 KiB to 256 KiB, doubling from file to file: the spread of a start-up load, from
// small data files to packages.
std::size_t SizeOf(int i) {
    return std::size_t{1024} << (i % 9);
}

std::string PathOf(int i) {
    return "xml/" + std::to_string(i) + ".xml";
}

// The files in storage, made on first use and removed, folder and all, at exit. The
// object owns its path, so nothing it reads at exit can have gone before it.
class StorageFiles {
public:
    static const StorageFiles& Get() {
        static const StorageFiles files;
        return files;
    }

    const std::filesystem::path& root() const { return root_; }

    // The bare read: open, read into one buffer that is reused, close.
    std::size_t readBare(std::vector<char>& buffer) const {
        std::size_t bytes = 0;
        for (const auto& file : files_) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw std::runtime_error("cannot open " + file);
            ssize_t n;
            while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
                bytes += static_cast<std::size_t>(n);
            ::close(fd);
        }
        return bytes;
    }

private:
    StorageFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tulvane-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        root_ = folder_ / "storage";
        std::filesystem::create_directories(root_ / "xml");
        std::string bytes;
        for (int i = 0; i < kFiles; ++i) {
            bytes.resize(SizeOf(i));
            for (std::size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = static_cast<char>('a' + (k * 7 + static_cast<std::size_t>(i)) % 26);
            const auto file = root_ / PathOf(i);
            std::ofstream(file, std::ios::binary) << bytes;
            files_.push_back(file.string());
        }
    }
    ~StorageFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::filesystem::path folder_;
    std::filesystem::path root_;
    std::vector<std::string> files_;
};

std::size_t BareRead() {
    static std::vector<char> buffer(kLargest);
    return StorageFiles::Get().readBare(buffer);
}

// The file store's own synchronous reads of the same files.
void BM_FileStoreSyncReads(benchmark::State& state) {
    FakePlatform platform;
    const auto& root = StorageFiles::Get().root();
    FileStore files(root, root, platform.completions);
    InTurn(state).run(
        [&] {
            std::size_t bytes = 0;
            for (int i = 0; i < kFiles; ++i)
                bytes += files.read(Folder::Storage, PathOf(i)).value().size();
            benchmark::DoNotOptimize(bytes);
        },
        [] { benchmark::DoNotOptimize(BareRead()); });
}
BENCHMARK(BM_FileStoreSyncReads)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same files as one batch of the bulk loader, read on the file store's worker and
// delivered through main-loop turns.
void BM_BulkLoaderBatch(benchmark::State& state) {
    using namespace std::chrono_literals;
    FakePlatform platform;
    const auto& root = StorageFiles::Get().root();
    FileStore files(root, root, platform.completions);
    HttpClient http(platform.completions);
    BulkLoader loader("bench", http, files, platform.completions);
    bool done = false;
    loader.addCompleteListener([&] { done = true; });
    InTurn(state).run(
        [&] {
            loader.removeAll();
            done = false;
            for (int i = 0; i < kFiles; ++i) loader.add("storage:" + PathOf(i), LoadKind::Binary);
            loader.start();
            while (!done) {
                platform.completions.waitFor(1ms);
                platform.frame();
            }
            benchmark::DoNotOptimize(loader.loadedCount());
        },
        [] { benchmark::DoNotOptimize(BareRead()); });
}
BENCHMARK(BM_BulkLoaderBatch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
