// The packages the build made from the sample content's sources: every symbol of every
// package imports over the packages' atlases, loaded all at once as the game has them (a
// client character's art lies on the play package's pages), and every layout field the
// tool listed for a symbol is an object of the imported tree.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "orvex/ClipImporter.h"
#include "orvex/ClipWorld.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuTexture.h"

using namespace tulvane;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SampleContent : public ClipTest {};

TEST_F(SampleContent, EveryBuiltSymbolImportsWithAllItsLayoutFields) {
    std::vector<std::pair<fs::path, StfFileContents>> packages;
    std::vector<std::string> keys;
    for (const auto& entry : fs::directory_iterator(TULVANE_PACKAGE_DIR)) {
        if (entry.path().extension() != ".stf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = Read(entry.path());
        StfFileParser::Progress progress;
        StfFileContents contents = StfFileParser::Parse(bytes, progress);
        ASSERT_FALSE(contents.symbols.empty());
        for (std::size_t i = 0; i < contents.atlases.size(); ++i) {
            std::string error;
            const auto& image = contents.images.at(i);
            const auto bitmap = platform::gpu::GpuPng::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data() + image.offset), image.length,
                error);
            auto atlas = platform::gpu::GpuAtlas::Parse(
                contents.atlases[i], platform::gpu::GpuTexture::FromBitmap(bitmap), error);
            ASSERT_NE(atlas, nullptr) << error;
            pugi::xml_document doc;
            doc.load_string(contents.atlases[i].c_str());
            keys.push_back(doc.child("TextureAtlas").attribute("imagePath").value());
            AtlasManager::AddTextureAtlas(keys.back(), atlas);
        }
        packages.emplace_back(entry.path(), std::move(contents));
    }
    for (const auto& [path, contents] : packages) {
        SCOPED_TRACE(path.filename().string());
        // Layout packages are keyed "<name>_stf", character packages by their name.
        std::string key = path.stem().string() + "_stf";
        if (!fs::exists(fs::path(TULVANE_PACKAGE_DIR) / key)) key = path.stem().string();
        for (const auto& symbol : contents.symbols) {
            SCOPED_TRACE(symbol.name);
            orvex::ClipImporter::InstanceMap map;
            auto root = orvex::ClipImporter::importFromXML(symbol.document, &map, false);
            ASSERT_NE(root, nullptr);
            std::istringstream fields(
                Read(fs::path(TULVANE_PACKAGE_DIR) / key / (symbol.name + ".fields")));
            std::string mapped, kind;
            int count = 0;
            while (fields >> mapped >> kind) {
                ++count;
                EXPECT_EQ(map.count(mapped), 1u) << mapped;
            }
            EXPECT_GT(count, 1);
            root->dispose();
        }
    }
    for (const auto& k : keys) AtlasManager::RemoveTextureAtlas(k);
    EXPECT_GE(packages.size(), 1u);
}

}  // namespace
