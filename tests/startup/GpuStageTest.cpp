/*
 * Drives the game's GPU stage from outside: the picture it draws, the lookup of objects by name,
 * pointer input, and an atlas loaded from the bundle. The stage exists only once frames have run,
 * so the tests run frames or wait for the boot before they use it. The picture and atlas tests ask
 * for graphics and are skipped without a surface, while the other two run without one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/comm/AssetManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/renderer/touch/TouchHelper.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuQuad.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManager.h"

using namespace tulvane;
using tulvane::testing::GameDriver;

namespace {

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper
// function it would leave the helper and the test would carry on.
#define REQUIRE_SURFACE(game) \
    if (!(game).surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << (game).graphicsError()

TEST(GpuStage, TheFirstFramesShowTheWhiteStageAsAPicture) {
    GameDriver game(GameDriver::WithGraphics());
    REQUIRE_SURFACE(game);
    game.start();
    std::string error;
    tulvane::testing::TempFolder folder;
    const std::string path = (folder.path() / "frame.png").string();
    EXPECT_FALSE(game.saveFrame(path, error)) << "no stage before the first turn";
    game.frames(2);
    ASSERT_TRUE(game.saveFrame(path, error)) << error;

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto picture = platform::gpu::GpuPng::Decode(bytes, error);
    ASSERT_EQ(picture.width(), 640) << error;
    ASSERT_EQ(picture.height(), 960);
    // The steps sample a grid of 100 pixels: ten rows from 0 to 873 and ten columns from 0 to 639,
    // so the right edge is included.
    for (int y = 0; y < 960; y += 97)
        for (int x = 0; x < 640; x += 71)
            ASSERT_EQ(picture.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
    // The surface the loop draws into holds the same stage.
    const auto shown = game.surface()->readPixels();
    // Four bytes per pixel make 2,457,600 in all. The size is asserted because the lines below
    // index into the buffer.
    ASSERT_EQ(shown.size(), 640u * 960u * 4u);
    EXPECT_EQ(shown[0], 255);
    // This is the third colour byte of the pixel at 320, 480, the middle of the stage.
    EXPECT_EQ(shown[(480 * 640 + 320) * 4 + 2], 255);
}

TEST(GpuStage, ObjectsAreFoundByTheirPathOfNames) {
    GameDriver game;
    game.start();
    EXPECT_EQ(game.find("layer2"), nullptr) << "no stage yet";
    game.frames(1);
    // An empty path names the starting point of the search itself.
    EXPECT_EQ(game.find(""), GpuManager::Get().getGpuLayer());
    EXPECT_EQ(game.find("layer2"), GameUiManager::Get().container());
    auto box = std::make_shared<platform::gpu::GpuGroup>();
    box->setName("box");
    auto button = std::make_shared<platform::gpu::GpuQuad>(10, 10);
    button->setName("button");
    box->addChild(button);
    GpuManager::Get().addChildToLayer(GpuManager::LAYER_FX, box);
    EXPECT_EQ(game.find("layer3/box/button"), button);
    EXPECT_EQ(game.find("layer3/box/missing"), nullptr);
    // The quad has no children to search, so a path that goes on below it ends in null and not in
    // the quad.
    EXPECT_EQ(game.find("layer3/box/button/deeper"), nullptr);
}

// Calls are kept in the order they arrive. Leaving the target is not recorded, but an "over" would
// be, so the exact lists below also show that none was sent.
class Recorder : public ITouchListener {
public:
    std::vector<std::string> calls;
    void onMouseOver(const platform::gpu::GpuTouch&) override { calls.push_back("over"); }
    void onMouseOff() override {}
    void onDown(const platform::gpu::GpuTouch&) override { calls.push_back("down"); }
    void onMove(const platform::gpu::GpuTouch&) override { calls.push_back("move"); }
    void onClick(const platform::gpu::GpuTouch&) override { calls.push_back("click"); }
    void startDrag(const platform::gpu::GpuTouch&) override { calls.push_back("startDrag"); }
    void stopDrag(const platform::gpu::GpuTouch&) override { calls.push_back("stopDrag"); }
};

TEST(GpuStage, TapsAndDragsReachTheStageThroughThePointer) {
    GameDriver game;
    game.start();
    game.frames(1);
    auto target = std::make_shared<platform::gpu::GpuQuad>(100, 100);
    target->setPosition(200, 300);
    GpuManager::Get().getLayer(GpuManager::LAYER_GAME_HUD)->addChild(target);
    Recorder listener;
    TouchHelper::setupTouchListeners(target, &listener);

    // The target covers 200 to 300 across and 300 to 400 down, so only this tap lands on it, and
    // the tap at 50, 50 must add nothing to the list.
    game.tap(250, 350);
    game.tap(50, 50);  // elsewhere
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"down", "click"}));
    listener.calls.clear();
    // Both ends lie inside the target. The two steps give two moves, and the release ends the drag
    // without a click.
    game.drag(210, 310, 260, 310, 2);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"down", "startDrag", "move", "move", "stopDrag"}));
}

}  // namespace

TEST(GpuStage, AnAtlasFromTheBundleArrivesThroughTheAssetManager) {
    GameDriver game(GameDriver::WithGraphics());
    REQUIRE_SURFACE(game);
    game.start();
    ASSERT_TRUE(game.runUntilBooted());  // local mode: content from the bundle's "asset/"

    // The bundle ships the atlas under the package folder.
    std::filesystem::create_directories(game.bundleDir() + "/asset/atlas");
    // The image holds two 4 x 4 regions side by side: "dot" from x = 0 and "square" from x = 4.
    platform::gpu::GpuBitmap image(8, 4);
    image.fill(0x336699);
    std::string error;
    ASSERT_TRUE(
        platform::gpu::GpuPng::Write(game.bundleDir() + "/asset/atlas/icons.png", image, error))
        << error;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load can ask for the file.
    std::ofstream(game.bundleDir() + "/asset/atlas/icons.xml")
        << R"(<TextureAtlas imagePath="icons.png"><SubTexture name="dot" x="0" y="0" width="4" height="4"/>)"
           R"(<SubTexture name="square" x="4" y="0" width="4" height="4"/></TextureAtlas>)";

    bool arrived = false;
    auto& session = SessionData::Get();
    AtlasManager::LoadTextureAtlas("icons", session.addAssetPath("atlas/icons.png"),
                                   session.addAssetPath("atlas/icons.xml"),
                                   Callback([&] { arrived = true; }));
    // The files wait for their caller to start the queue, as the start-up load does.
    AssetManager::Get().start();
    ASSERT_TRUE(game.runUntil([&] { return arrived; }));
    const auto atlas = AtlasManager::GetTextureAtlas("icons");
    ASSERT_NE(atlas, nullptr);
    // The region is asserted before its width is read, so an atlas without that name fails here
    // and is not followed through a null pointer.
    ASSERT_NE(atlas->region("square"), nullptr);
    EXPECT_EQ(atlas->region("square")->width(), 4);
    EXPECT_FALSE(game.traced("AssetManager Error"));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}
