// Building every package of the sample content from its source (read, built on the
// runtime display list, exported, packed, encoded and written) against writing the
// same package bytes from memory, in the same run; and the packer placing and drawing
// 500, 1000 and 2000 mixed pictures against a bare pass over the same pictures.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "../InTurn.h"
#include "ContentTool.h"
#include "PackageBuilder.h"
#include "PackageWriter.h"
#include "SourceBuilder.h"
#include "orvex/export/BitmapInfo.h"
#include "orvex/export/TexturePacker.h"

using namespace tulvane;
using namespace tulvane::content;
namespace fs = std::filesystem;

namespace {

struct Source {
    std::string file, text;
};

const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = [] {
        std::vector<Source> list;
        for (const auto& entry : fs::recursive_directory_iterator(TULVANE_CONTENT_DIR)) {
            if (entry.path().extension() != ".clips") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            list.push_back({entry.path().string(), text.str()});
        }
        return list;
    }();
    return sources;
}

// Where the runs write the packages: a folder of the run's own, gone when the program
// ends. The object holds its path, so its clean-up reads nothing destroyed before it.
class OutputFolder {
public:
    static const fs::path& Get() {
        static const OutputFolder folder;
        return folder.path_;
    }

private:
    OutputFolder() {
        std::string pattern = (fs::temp_directory_path() / "tulvane-content-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~OutputFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path path_;
};

const fs::path& OutFolder() {
    return OutputFolder::Get();
}

void BuildAllSources() {
    for (const Source& s : Sources()) {
        std::string error;
        if (!ContentTool::BuildSource(s.text, s.file, OutFolder().string(), error))
            throw std::runtime_error(error);
    }
}

// Baseline: the finished parts of every package, written as files.
void WriteAllParts(const std::vector<PackageParts>& parts) {
    for (const PackageParts& p : parts) {
        std::string error;
        if (!PackageWriter::WritePackage(p, OutFolder().string(), error))
            throw std::runtime_error(error);
    }
}

void BM_BuildAllPackages(benchmark::State& state) {
    std::vector<PackageParts> parts;
    for (const Source& s : Sources())
        parts.push_back(PackageBuilder::Build(SourceBuilder::Build(s.text, s.file)));
    bench::InTurn(state).run(BuildAllSources, [&parts] { WriteAllParts(parts); });
    std::size_t bytes = 0;
    for (const auto& f : fs::recursive_directory_iterator(OutFolder()))
        if (f.is_regular_file()) bytes += f.file_size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BuildAllPackages)->UseManualTime()->Unit(benchmark::kMillisecond);

// Pictures as layouts hold them, margins included: icons, panels and a few backgrounds.
std::vector<std::shared_ptr<orvex::BitmapInfo>> Pictures(int count) {
    std::vector<std::shared_ptr<orvex::BitmapInfo>> list;
    std::uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 16);
    };
    for (int i = 0; i < count; ++i) {
        const int kind = next() % 10, a = next() % 1000, b = next() % 1000;
        const int w = kind < 6 ? 16 + a % 112 : kind < 9 ? 128 + a % 256 : 384 + a % 384;
        const int h = kind < 6 ? 16 + b % 112 : kind < 9 ? 64 + b % 192 : 256 + b % 384;
        auto info = std::make_shared<orvex::BitmapInfo>();
        info->_bitmapData =
            std::make_shared<platform::display::PixelData>(w + 4, h + 4, true, 0xFF000000u | seed);
        list.push_back(info);
    }
    return list;
}

// Against the baseline: one pass reading every picture's size, as the least a packer
// must do.
void BM_PackPictures(benchmark::State& state) {
    const auto pictures = Pictures(static_cast<int>(state.range(0)));
    std::size_t atlasCount = 0;
    bench::InTurn(state).run(
        [&] {
            auto records = pictures;  // in capture order each time: the pack sorts them
            auto atlases = orvex::TexturePacker::pack(records, true);
            benchmark::DoNotOptimize(atlases.data());
            atlasCount = atlases.size();
        },
        [&] {
            long long area = 0;
            for (const auto& p : pictures) area += p->area();
            benchmark::DoNotOptimize(area);
        });
    state.counters["atlases"] = double(atlasCount);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PackPictures)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Complexity(benchmark::oNLogN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The placing alone, without drawing the atlases.
void BM_ArrangePictures(benchmark::State& state) {
    const auto pictures = Pictures(static_cast<int>(state.range(0)));
    std::vector<orvex::TexturePacker::Size> sizes;
    for (const auto& p : pictures) sizes.push_back({p->width(), p->height()});
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& l, const auto& r) {
        return static_cast<long long>(l.width) * l.height >
               static_cast<long long>(r.width) * r.height;
    });
    bench::InTurn(state).run(
        [&] { benchmark::DoNotOptimize(orvex::TexturePacker::Arrange(sizes)); },
        [&] {
            long long area = 0;
            for (const auto& size : sizes) area += static_cast<long long>(size.width) * size.height;
            benchmark::DoNotOptimize(area);
        });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArrangePictures)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Complexity(benchmark::oNLogN)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
