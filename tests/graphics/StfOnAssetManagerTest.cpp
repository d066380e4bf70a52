/*
 * Runs StfManager on the game's real asset manager and a test content server, with the images
 * decoded on the worker. Tests put a package on the server, request it and turn the loop until the
 * callback has come. This covers the part a fake source cannot show: the bytes leave the asset
 * manager after the read, and a failed read makes it fetch the file again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/AssetFixture.h"
#include "framework/graphics/renderer/pexa/AssetGraphicsSource.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/GraphicsAssetSource.h"
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "graphics/StfPackages.h"

using namespace tulvane;

namespace {

// Packages through the game's asset manager from the content server, images decoded on
// the worker.
class StfOnAssetManagerTest : public tulvane::testing::AssetFixture {
protected:
    StfOnAssetManagerTest() {
        ErrorManager::Get().setDevMode(false);
        AssetGraphicsSource::Install();
        Singleton::Init<StfManager>();
    }
    // Runs before the destructor of AssetFixture. The singletons, StfManager among them, go while
    // the asset source is still installed; the atlases are cleared last.
    ~StfOnAssetManagerTest() override {
        Singleton::ResetForTests();
        GraphicsAssetSource::Uninstall();
        AtlasManager::ResetForTests();
    }
};

}  // namespace

TEST_F(StfOnAssetManagerTest, APackageIsDownloadedReadAndItsBytesLeaveTheAssetManager) {
    server.put("stf/and/ui.stf", StfFileWriter::Write(stfpackages::Package(2, "ui")));
    StfManager::Get().loadStf("ui_stf", url("stf/and/ui.stf"), record());
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    EXPECT_EQ(delivered, std::vector<std::string>{"ui_stf"});
    EXPECT_TRUE(StfManager::Get().isLoaded("ui_stf"));
    EXPECT_NE(AtlasManager::GetTextureAtlas("ui1.png"), nullptr);
    // The asset manager has let go of the bytes, yet the symbol below can still be built from what
    // StfManager read.
    EXPECT_FALSE(assets().hasAsset("ui_stf"));
    EXPECT_NE(StfManager::Get().getSymbol("ui_stf", "Sym1"), nullptr);
}

TEST_F(StfOnAssetManagerTest, ABrokenDownloadIsFetchedAgainUntilItReads) {
    const std::string good = StfFileWriter::Write(stfpackages::Package(1, "re"));
    server.put("stf/and/re.stf", good.substr(0, good.size() - 10));
    StfManager::Get().loadStf("re_stf", url("stf/and/re.stf"), record());
    // Waits for a warning or an error, so a failure reported the wrong way ends the wait and is
    // caught by the next line.
    ASSERT_TRUE(turnUntil([&] { return !warnings.empty() || !errors.empty(); }));
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("Failed during stf read (error #2): progress = read atlases"),
              std::string::npos)
        << warnings.front();
    // No second loadStf follows: the good file is picked up by the asset manager's own retry, and
    // the one callback comes after it.
    server.put("stf/and/re.stf", good);
    ASSERT_TRUE(turnUntil([&] { return loadedAll(1); }));
    EXPECT_EQ(delivered, std::vector<std::string>{"re_stf"});
    EXPECT_NE(AtlasManager::GetTextureAtlas("re0.png"), nullptr);
}
