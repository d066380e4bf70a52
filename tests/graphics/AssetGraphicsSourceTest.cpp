/*
 * Runs atlas and image loading on the asset manager, with the files served by the fixture's
 * content server. The constructor installs the asset-backed source and puts one small atlas on the
 * server; the destructor uninstalls that source and empties the shared registries, so nothing
 * carries over to the next test. One test queues files and starts the queue by hand, while the
 * other relies on the image holder to start it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/AssetFixture.h"
#include "framework/graphics/renderer/pexa/AssetGraphicsSource.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "framework/native/ImageCodec.h"

using namespace tulvane;

namespace {

// The graphics registries on the asset manager, against the content server.
class AssetGraphicsSourceTest : public tulvane::testing::AssetFixture {
protected:
    AssetGraphicsSourceTest() {
        AssetGraphicsSource::Install();
        // Four bytes a pixel, all 255. The 64 x 16 size leaves room for the 32 x 16 button region
        // described below.
        server.put("img/menu.png", ImageCodec::EncodePng(Bitmap(
                                       64, 16, std::vector<std::uint8_t>(64 * 16 * 4, 255))));
        server.put("img/menu.xml", R"(<TextureAtlas imagePath="menu.png">
  <SubTexture name="button" x="0" y="0" width="32" height="16"/>
</TextureAtlas>)");
    }
    ~AssetGraphicsSourceTest() override {
        GraphicsAssetSource::Uninstall();
        AtlasManager::ResetForTests();
        FontManager::ResetForTests();
        TextureManager::ResetForTests();
    }
};

TEST_F(AssetGraphicsSourceTest, AnAtlasLoadWaitsForTheCallerToStartTheQueue) {
    AtlasManager::LoadTextureAtlas("menu", url("img/menu.png"), url("img/menu.xml"), record());
    EXPECT_FALSE(assets().loader().running());
    EXPECT_EQ(assets().loader().itemCount(), 2u);
    // Turns of the loop alone must not fetch anything: the two queued items, image and
    // description, stay put until start() is called.
    turns(3);
    EXPECT_TRUE(delivered.empty());

    assets().start();
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    EXPECT_EQ(delivered, std::vector<std::string>{"menu"});
    ASSERT_NE(AtlasManager::GetTextureAtlas("menu"), nullptr);
    EXPECT_NE(AtlasManager::GetTextureAtlas("menu")->region("button"), nullptr);
}

TEST_F(AssetGraphicsSourceTest, AnImageHolderStartsItsDownload) {
    auto holder = std::make_shared<ImageHolder>();
    holder->load(url("img/menu.png"));
    EXPECT_TRUE(assets().loader().running());
    // The image arrives on a later turn, so the test has to keep turning until the holder shows
    // it.
    ASSERT_TRUE(turnUntil([&] { return holder->image() != nullptr; }));
    EXPECT_TRUE(TextureManager::HasTexture(url("img/menu.png")));
    EXPECT_FALSE(assets().hasAsset(url("img/menu.png"))) << "the image left with its texture";
}

}  // namespace
