// The boot to the main menu in local mode, headless and unpaced, against reading,
// inflating and decoding the same packages and data files bare; beside the figure, the
// process's peak memory and the bytes of the decoded images that the menu holds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "controller/Arbiter.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "platform/gpu/GpuPng.h"
#include "platform/runtime/Embedded.h"
#include "support/GameDriver.h"

using namespace tulvane;

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                           const std::string& extension) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    return files;
}

// What the boot reads of the bundle on its way to the menu: the data files, the
// packages of the asset list (and the built-in boot package), the bitmap fonts and the
// sounds.
struct BootFiles {
    explicit BootFiles(const std::filesystem::path& asset) {
        xml = FilesIn(asset / "xml", ".xml");
        packages = FilesIn(asset / "stf" / "d3d", ".stf");
        fontImages = FilesIn(asset / "bmpfonts", ".png");
        fontDescriptions = FilesIn(asset / "bmpfonts", ".fnt");
        sounds = FilesIn(asset / "sound", ".wav");
    }
    std::vector<std::filesystem::path> xml, packages, fontImages, fontDescriptions, sounds;
};

std::uint64_t DecodedBytes(const platform::gpu::GpuBitmap& bitmap) {
    return static_cast<std::uint64_t>(bitmap.width()) *
           static_cast<std::uint64_t>(bitmap.height()) * 4;
}

// The least the boot must do with those files: read them, parse the data files and the
// font descriptions, read the packages (inflating their clip data) and decode every PNG.
std::uint64_t ReadBare(const BootFiles& files) {
    std::uint64_t imageBytes = 0;
    for (const auto& path : files.xml) {
        pugi::xml_document document;
        const std::string text = Read(path);
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    for (const auto& path : files.fontDescriptions) {
        pugi::xml_document document;
        const std::string text = Read(path);
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    std::string error;
    for (const auto& path : files.fontImages) {
        const std::string bytes = Read(path);
        imageBytes += DecodedBytes(platform::gpu::GpuPng::Decode(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error));
    }
    std::vector<std::string> packages;
    for (const auto& path : files.packages) packages.push_back(Read(path));
    packages.emplace_back(platform::Embedded::Find("loadingScreen_stf"));
    for (const std::string& bytes : packages) {
        StfFileParser::Progress progress;
        const StfFileContents contents = StfFileParser::Parse(bytes, progress);
        for (const auto& image : contents.images)
            imageBytes += DecodedBytes(platform::gpu::GpuPng::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()) + image.offset, image.length,
                error));
    }
    for (const auto& path : files.sounds) benchmark::DoNotOptimize(Read(path).size());
    return imageBytes;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_BootToMainMenu(benchmark::State& state) {
    std::optional<testing::GameDriver> game;
    // The files of the built bundle, of which each run's driver boots from a copy.
    const BootFiles files(TULVANE_BUNDLE_ASSET_DIR);
    std::uint64_t imageBytes = 0;
    bool reached = true;
    bench::InTurn(state).run(
        [&] {
            game.reset();
            // Outside a real device: no location popup to answer on the way.
            testing::GameDriver::Options options;
            options.profile = platform::DeviceProfile::Simulator;
            game.emplace(options);
        },
        [&] {
            game->start();
            reached = reached &&
                      game->runUntil([&] { return game->traced("Arbiter: main menu"); }, 20000, 16);
        },
        [&] { imageBytes = ReadBare(files); });
    game.reset();
    if (!reached) state.SkipWithError("the boot did not reach the main menu");
    state.counters["peak_rss_mb"] = PeakMegabytes();
    state.counters["decoded_images_mb"] = static_cast<double>(imageBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BootToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
