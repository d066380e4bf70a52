// Reading a package of about 4 MB (two 1024 x 1024 atlases of PNG images, 50 symbols of
// clip data, descriptions zlib-wrapped) the way the program reads it: the registry's
// read, the checks of every description, the image decodes (run here, one after the
// other, where the program runs them on its worker), the textures and the atlases,
// until the waiting callback runs. Against the least work on the same bytes in the same
// run: inflating the description block and decoding the two PNG images with libpng.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/PngCodec.h"
#include "support/ProcessState.h"

using namespace tulvane;

namespace {

constexpr int kEdge = 1024, kSymbols = 50, kObjectsPerSymbol = 24;

// Art-like pixels: smooth gradients under a little noise, which compress to about half.
std::string AtlasPng(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kEdge) * kEdge * 4);
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kEdge + x) * 4];
            p[0] = static_cast<std::uint8_t>(x / 4 + random() % 12);
            p[1] = static_cast<std::uint8_t>(y / 4 + random() % 12);
            p[2] = static_cast<std::uint8_t>((x + y) / 8 + random() % 8);
            p[3] = (x / 64 + y / 64) % 5 == 0 ? 0 : 255;
        }
    std::string png, error;
    if (!platform::PngCodec::Encode(kEdge, kEdge, rgba, png, error))
        throw std::runtime_error(error);
    return png;
}

std::string AtlasXml(int atlas) {
    std::string xml = "<TextureAtlas imagePath=\"bench" + std::to_string(atlas) + ".png\">";
    for (int i = 0; i < 256; ++i)
        xml += "<SubTexture name=\"r" + std::to_string(i) + "\" x=\"" +
               std::to_string(i % 16 * 64) + "\" y=\"" + std::to_string(i / 16 * 64) +
               "\" width=\"64\" height=\"64\"/>";
    return xml + "</TextureAtlas>";
}

std::string Symbol(int s) {
    std::string xml = "<clipData version=\"1.4\" frameRate=\"24\" name=\"Sym" + std::to_string(s) +
                      "\"><objects><object useMap=\"true\" name=\"mc0\" mappedName=\"mc0\" "
                      "type=\"timeline\"><frames>";
    for (int f = 0; f < 12; ++f) {
        xml += "<frame>";
        for (int i = 1; i < kObjectsPerSymbol; ++i)
            xml += "<child object=\"" + std::to_string(i) + "\" name=\"img" + std::to_string(i) +
                   "\"><transform tx=\"" + std::to_string(i * 10 + f) + ".000\" ty=\"" +
                   std::to_string(f * 3) + ".000\"/></child>";
        xml += "</frame>";
    }
    xml +=
        "</frames><scenes><scene name=\"main\" numFrames=\"12\" stops=\"\"><label "
        "name=\"in\" frame=\"1\"/></scene></scenes></object>";
    for (int i = 1; i < kObjectsPerSymbol; ++i)
        xml += "<object useMap=\"true\" name=\"img" + std::to_string(i) +
               "\" mappedName=\"mc0_img" + std::to_string(i) +
               "\" type=\"image\"><texture atlas=\"" + std::to_string(i % 2) + "\" region=\"r" +
               std::to_string((s * 7 + i) % 256) + "\"/></object>";
    return xml +
           "</objects><atlases><atlas atlasKey=\"bench0.png\"/><atlas atlasKey=\"bench1.png\"/>"
           "</atlases></clipData>";
}

struct Bench {
    platform::FakePlatform platform;
    StfFileWriter::Package package;
    std::string bytes;
    std::string descriptions;  // the inflated block, for the baseline's buffer size
    std::map<std::string, GraphicsAssetSource::Content> stored;
    std::vector<StfImageDecoder::Job> decodes;

    Bench() {
        for (int s = 0; s < kSymbols; ++s) package.symbols.push_back(Symbol(s));
        for (int a = 0; a < 2; ++a) {
            package.atlases.push_back(AtlasXml(a));
            package.images.push_back(AtlasPng(17 + a));
        }
        package.wrapDescriptions = true;
        bytes = StfFileWriter::Write(package);
        descriptions = StfFileWriter::Descriptions(package);
        GraphicsAssetSource::Install(
            {[this](const std::string& key, const std::string&, GraphicsAssetSource::Kind,
                    GraphicsAssetSource::Arrived arrived, bool) { arrived(key); },
             [this](const std::string& key) { return stored[key]; },
             [this](const std::string& key) { stored.erase(key); }, nullptr, nullptr, nullptr});
        StfImageDecoder::HoldForTests(
            [this](StfImageDecoder::Job job) { decodes.push_back(std::move(job)); });
    }
    ~Bench() {
        StfImageDecoder::HoldForTests(nullptr);
        testing::ResetProcessState();
    }

    // The program's read, until the waiting callback runs.
    void read() {
        bool done = false;
        StfManager::Get().loadStf("bench_stf", "bench.stf", Callback([&] { done = true; }));
        for (auto& job : decodes) job();
        decodes.clear();
        if (!done) throw std::runtime_error("the package did not complete");
    }

    // Inflating the description block and decoding both images.
    void bare(std::vector<std::uint8_t>& inflated) const {
        const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
        const std::uint32_t length = std::uint32_t{data[6]} << 24 | std::uint32_t{data[7]} << 16 |
                                     std::uint32_t{data[8]} << 8 | data[9];
        uLongf size = static_cast<uLongf>(inflated.size());
        if (uncompress(inflated.data(), &size, data + 10, length) != Z_OK)
            throw std::runtime_error("inflate");
        benchmark::DoNotOptimize(inflated.data());
        std::size_t at = 10 + length + 4;
        for (int i = 0; i < 2; ++i) {
            const std::uint32_t n = std::uint32_t{data[at]} << 24 |
                                    std::uint32_t{data[at + 1]} << 16 |
                                    std::uint32_t{data[at + 2]} << 8 | data[at + 3];
            platform::PngCodec::Image image;
            std::string error;
            if (!platform::PngCodec::Decode(data + at + 4, n, image, error))
                throw std::runtime_error(error);
            benchmark::DoNotOptimize(image.rgba.data());
            at += 4 + n;
        }
    }
};

void BM_ReadPackage(benchmark::State& state) {
    testing::ResetProcessState();
    Bench bench;
    std::vector<std::uint8_t> inflated(bench.descriptions.size());
    state.counters["package_bytes"] = static_cast<double>(bench.bytes.size());
    // The downloaded bytes stand in the asset source, as the asset manager holds them.
    bench::InTurn(state).run(
        [&] {
            StfManager::Get().unload("bench_stf");
            bench.stored["bench_stf"].bytes = std::make_shared<std::string>(bench.bytes);
        },
        [&] { bench.read(); }, [&] { bench.bare(inflated); });
}
BENCHMARK(BM_ReadPackage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
