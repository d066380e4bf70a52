/*
 * Drives StfManager from a request to finished atlases, symbols and callbacks. The asset source is
 * a fake whose downloads the test delivers by hand, and image decodes are queued so that a test
 * can run them early, late or after an unload. A load passes through two states the tests keep
 * apart: isLoaded holds once the bytes are read, and the callbacks follow when the last image has
 * been dealt with. Most of the cases concern what happens when an unload, a failure or a second
 * request falls between those two points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/graphics/renderer/pexa/stf/StfObject.h"
#include "graphics/GraphicsFixture.h"
#include "graphics/StfPackages.h"
#include "support/TurnLoop.h"

using tulvane::AtlasManager;
using tulvane::Callback;
using tulvane::StfFileWriter;
using tulvane::StfImageDecoder;
using tulvane::StfManager;

namespace {

// Packages through the fake asset source, with image decodes held until the test runs
// them, in the order it likes.
class StfManagerTest : public GraphicsTest {
protected:
    // Decode jobs go into the list instead of to the worker, so nothing is decoded until the test
    // calls decode or decodeAll.
    StfManagerTest() {
        reportErrorsQuietly();
        StfImageDecoder::HoldForTests(
            [this](StfImageDecoder::Job job) { decodes.push_back(std::move(job)); });
    }
    // The hook captures this fixture, so it has to be taken out before the fixture is gone.
    ~StfManagerTest() override { StfImageDecoder::HoldForTests(nullptr); }

    StfManager& stf() { return StfManager::Get(); }
    // Adds "who:key" to calls, so one list shows which waiters were called, for which key and in
    // what order.
    Callback record(const std::string& who) {
        return Callback([this, who](std::string key) { calls.push_back(who + ":" + key); });
    }
    // The job is moved out and its slot set to null before it runs. Indexes of the other jobs stay
    // the same, decodeAll does not run it a second time, and the job may add to the list without
    // disturbing itself.
    void decode(std::size_t i) {
        auto job = std::move(decodes.at(i));
        decodes.at(i) = nullptr;
        job();
    }
    // The size is read again on each pass, so jobs queued by a running decode are run too.
    void decodeAll() {
        for (std::size_t i = 0; i < decodes.size(); ++i)
            if (decodes[i]) decode(i);
    }
    int downloads(const std::string& key) const {
        int n = 0;
        for (const auto& k : assets.requests) n += k == key;
        return n;
    }

    std::vector<StfImageDecoder::Job> decodes;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(StfManagerTest, TwoWaitersShareOneDownloadAndAreCalledInOrderAfterTheLastImage) {
    stf().loadStf("ui_stf", "stf/and/ui.stf", record("first"));
    stf().loadStf("ui_stf", "stf/and/other.stf", record("second"));
    // The second request joins the first under the same key, and its different URL is not used.
    EXPECT_EQ(downloads("ui_stf"), 1);
    EXPECT_EQ(assets.urls.at(0), "stf/and/ui.stf");
    EXPECT_TRUE(assets.starts.at(0));
    EXPECT_FALSE(stf().isLoaded("ui_stf"));

    assets.putBytes("ui_stf", StfFileWriter::Write(stfpackages::Package(2, "ui")));
    assets.deliver("ui_stf");
    // The descriptions are read at this point although neither image has been decoded, and the
    // asset source has already been told to drop the bytes.
    EXPECT_TRUE(stf().isLoaded("ui_stf"));
    EXPECT_TRUE(assets.wasDropped("ui_stf"));
    ASSERT_EQ(decodes.size(), 2u);
    decode(1);  // the second image first
    EXPECT_TRUE(calls.empty());
    // An atlas can be used as soon as its own image is decoded; just the callbacks wait for the
    // other image.
    EXPECT_NE(AtlasManager::GetTextureAtlas("ui1.png"), nullptr);
    decode(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:ui_stf", "second:ui_stf"}));
    EXPECT_NE(AtlasManager::GetTextureAtlas("ui0.png"), nullptr);
    EXPECT_TRUE(stf().isCompleted("ui_stf"));
}

TEST_F(StfManagerTest, ACompletedKeyCallsBackBeforeTheRequestReturns) {
    // Bytes stored before the request are handed over during loadStf, so no deliver is needed and
    // the decode is already queued when it returns.
    assets.putBytes("p_stf", StfFileWriter::Write(stfpackages::Package(1)));
    stf().loadStf("p_stf", "p.stf", record("a"));
    decodeAll();
    ASSERT_EQ(calls.size(), 1u);
    stf().loadStf("p_stf", "p.stf", record("b"));
    // Nothing is delivered or decoded between the request and this check, so the callback ran
    // inside loadStf.
    EXPECT_EQ(calls.back(), "b:p_stf");
    EXPECT_EQ(downloads("p_stf"), 1);
    stf().loadStf("p_stf", "p.stf");  // a null callback is allowed
}

TEST_F(StfManagerTest, APackageWithoutImagesCompletesAtOnce) {
    auto package = stfpackages::Package(1);
    package.images.clear();
    assets.putBytes("none_stf", StfFileWriter::Write(package));
    stf().loadStf("none_stf", "none.stf", record("a"));
    // No decode is run here: with no images to wait for, the callback comes during loadStf itself.
    EXPECT_EQ(calls, std::vector<std::string>{"a:none_stf"});
}

TEST_F(StfManagerTest, UnloadDuringDecodeLeavesNoAtlasAndTheNextLoadDownloadsAgain) {
    stf().loadStf("k_stf", "k.stf", record("old"));
    assets.putBytes("k_stf", StfFileWriter::Write(stfpackages::Package(2, "k")));
    assets.deliver("k_stf");
    decode(0);
    EXPECT_NE(AtlasManager::GetTextureAtlas("k0.png"), nullptr);
    // The package is read, one image is done and one is pending. The unload has to take back the
    // finished atlas and also make the pending decode's result unwanted.
    stf().unload("k_stf");
    EXPECT_FALSE(stf().isLoaded("k_stf"));
    EXPECT_EQ(AtlasManager::GetTextureAtlas("k0.png"), nullptr);
    // The job itself still runs, but its result must not be registered for a key that has been
    // unloaded.
    decode(1);
    EXPECT_EQ(AtlasManager::GetTextureAtlas("k1.png"), nullptr);
    EXPECT_TRUE(calls.empty());

    // The waiting list went with the unload: a new request downloads again.
    assets.putBytes("k_stf", StfFileWriter::Write(stfpackages::Package(2, "k")));
    stf().loadStf("k_stf", "k.stf", record("new"));
    EXPECT_EQ(downloads("k_stf"), 2);
    // Slots 0 and 1 are null by now, so this runs the two new jobs at 2 and 3.
    decodeAll();
    EXPECT_EQ(calls, std::vector<std::string>{"new:k_stf"});
}

TEST_F(StfManagerTest, UnloadAllDropsDownloadsStillWaiting) {
    stf().loadStf("w_stf", "w.stf", record("cut"));
    stf().unloadAll();
    // The late completion must neither load the package nor call the dropped waiter; the final
    // check finds "again" alone.
    assets.deliver("w_stf");  // a download that arrives after all
    EXPECT_FALSE(stf().isLoaded("w_stf"));
    assets.putBytes("w_stf", StfFileWriter::Write(stfpackages::Package(1, "w")));
    stf().loadStf("w_stf", "w.stf", record("again"));
    EXPECT_EQ(downloads("w_stf"), 2);
    decodeAll();
    EXPECT_EQ(calls, std::vector<std::string>{"again:w_stf"});
}

TEST_F(StfManagerTest, AFailedReadWarnsUnloadsAndKeepsItsWaitersForTheRetry) {
    stf().loadStf("bad_stf", "stf/bad.stf", record("waiter"));
    // Copied before the delivery so that the same completion can be called a second time below.
    const auto retry = assets.waiting.at("bad_stf");
    std::string bytes = StfFileWriter::Write(stfpackages::Package(1, "bad"));
    // Three bytes less than the image's stated length, so the read fails at the image block after
    // the atlases were read.
    assets.putBytes("bad_stf", bytes.substr(0, bytes.size() - 3));
    // The manager logs the failure and lets the exception out to the asset source, which is how
    // that side learns that the bytes were bad.
    EXPECT_THROW(assets.deliver("bad_stf"), std::exception);
    EXPECT_TRUE(wasLogged("Failed during stf read (error #2): progress = read atlases"));
    EXPECT_TRUE(wasLogged(", bytes total = " + std::to_string(bytes.size() - 3) +
                          ", key = bad_stf, url = stf/bad.stf"));
    EXPECT_FALSE(stf().isLoaded("bad_stf"));
    EXPECT_TRUE(assets.wasDropped("bad_stf"));

    // The asset manager downloads again and calls the same completion.
    assets.putBytes("bad_stf", bytes);
    retry.at(0)("bad_stf");
    decodeAll();
    EXPECT_EQ(calls, std::vector<std::string>{"waiter:bad_stf"});
    // Still one request: the retry came in through the old completion, and the manager did not ask
    // for the file itself.
    EXPECT_EQ(downloads("bad_stf"), 1);
}

TEST_F(StfManagerTest, PackagesSharingAnImagePathDoNotReleaseEachOthersTextures) {
    assets.putBytes("a_stf", StfFileWriter::Write(stfpackages::Package(1, "shared")));
    assets.putBytes("b_stf", StfFileWriter::Write(stfpackages::Package(1, "shared")));
    stf().loadStf("a_stf", "a.stf");
    stf().loadStf("b_stf", "b.stf");
    // Runs the jobs in the order they were queued, so the atlas of b_stf is the last one
    // registered under the shared path.
    decodeAll();
    const auto fromB = AtlasManager::GetTextureAtlas("shared0.png");
    ASSERT_NE(fromB, nullptr);
    stf().unload("a_stf");
    // Unloading a_stf must leave the path alone, because the atlas found there now belongs to
    // b_stf. Removing by path without that check would release a texture still in use.
    EXPECT_EQ(AtlasManager::GetTextureAtlas("shared0.png"), fromB);
    EXPECT_FALSE(fromB->texture()->isReleased());
    stf().unload("b_stf");
    EXPECT_EQ(AtlasManager::GetTextureAtlas("shared0.png"), nullptr);
    EXPECT_TRUE(fromB->texture()->isReleased());
}

TEST_F(StfManagerTest, SymbolsAreBuiltUntilTheirDefinitionIsFreed) {
    assets.putBytes("s_stf", StfFileWriter::Write(stfpackages::Package(1, "s")));
    stf().loadStf("s_stf", "s.stf");
    decodeAll();
    StfManager::InstanceMap map;
    const auto first = stf().getSymbol("s_stf", "Sym0", &map);
    ASSERT_NE(first, nullptr);
    // The map is filled under the mappedName from the symbol's XML, here "mc0_img" for the image
    // inside the sprite.
    EXPECT_EQ(map.count("mc0_img"), 1u);
    // Each of the two calls builds a new object. Since first is still held, the different pointer
    // cannot be a reused address.
    const auto second = stf().getSymbol("s_stf", "Sym0");
    EXPECT_NE(second, first);

    // Frees one symbol's definition while the package stays loaded, so the next request logs "not
    // found in stf" and not the message for a package that is not loaded.
    stf().disposeXMLSymbol("s_stf", "Sym0");
    EXPECT_EQ(stf().getSymbol("s_stf", "Sym0"), nullptr);
    EXPECT_TRUE(wasLogged("Symbol: Sym0 not found in stf with key: s_stf"));
    EXPECT_EQ(stf().getSymbol("gone_stf", "Sym0"), nullptr);
    EXPECT_TRUE(wasLogged(
        "Trying to access symbol: Sym0 from a stf with key: gone_stf which is not loaded."));
    EXPECT_EQ(stf().getSymbol("", "Sym0"), nullptr);
    EXPECT_TRUE(wasLogged("requesting null key from StfManager"));
    EXPECT_EQ(stf().getSymbol("s_stf", ""), nullptr);
    EXPECT_TRUE(wasLogged("requesting null symbolName from StfManager"));
}

TEST_F(StfManagerTest, EmbeddedBytesAreReadWithoutTheCompletionMark) {
    int firstLoads = 0;
    stf().setBeforeFirstLoad([&] { ++firstLoads; });
    stf().loadEmbeddedStf("loadingScreen_stf", StfFileWriter::Write(stfpackages::Package(1, "ls")),
                          record("boot"));
    EXPECT_TRUE(stf().isLoaded("loadingScreen_stf"));
    decodeAll();
    // The callback is called as for a download, but isCompleted stays false for embedded bytes.
    EXPECT_EQ(calls, std::vector<std::string>{"boot:loadingScreen_stf"});
    EXPECT_FALSE(stf().isCompleted("loadingScreen_stf"));
    stf().loadStf("other_stf", "o.stf");
    // Two loads have been started by now, the embedded one and this one, and the hook ran once
    // over both.
    EXPECT_EQ(firstLoads, 1);
    // Two bytes are too short for the header, hence the progress "got asset". With no asset source
    // in between, the exception reaches the caller of loadEmbeddedStf.
    EXPECT_THROW(stf().loadEmbeddedStf("broken_stf", "xx"), std::exception);
    EXPECT_TRUE(wasLogged("progress = got asset"));
}

TEST_F(StfManagerTest, AnImageThatDoesNotDecodeStillLetsTheLoadComplete) {
    std::string bytes = StfFileWriter::Write(stfpackages::Package(1, "broken"));
    // Damages the image near its end and leaves its signature and length alone, so the package
    // reads and the fault shows up in the decode.
    bytes[bytes.size() - 20] ^= 0x55;
    assets.putBytes("d_stf", bytes);
    stf().loadStf("d_stf", "d.stf", record("a"));
    decodeAll();
    // A failed image counts as dealt with. If it did not, the waiters of this package would wait
    // for good.
    EXPECT_EQ(calls, std::vector<std::string>{"a:d_stf"});
    EXPECT_EQ(AtlasManager::GetTextureAtlas("broken0.png"), nullptr);
    EXPECT_TRUE(wasLogged("Image 0 of the stf with key d_stf gave no atlas"));
}

TEST_F(StfManagerTest, ImagesDecodeOnTheWorkerAndArriveThroughTheFramePump) {
    // Takes out the fixture's hook, so from here the decodes run on the real worker and the list
    // stays empty.
    StfImageDecoder::HoldForTests(nullptr);
    assets.putBytes("t_stf", StfFileWriter::Write(stfpackages::Package(3, "t")));
    stf().loadStf("t_stf", "t.stf", record("a"));
    EXPECT_TRUE(calls.empty());  // never before the request returns
    // Worker results come in as the loop turns, so the test waits for the callback, which comes
    // after the last of the three images.
    ASSERT_TRUE(tulvane::testing::TurnLoop(platform).completionsOnly().until(
        [&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"a:t_stf"});
    for (int i = 0; i < 3; ++i) {
        const auto atlas = AtlasManager::GetTextureAtlas("t" + std::to_string(i) + ".png");
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->texture()->width(), 8);
    }
}

// The asset manager may give up on a download after its retries: a request after the
// failed read asks for the file again, and the waiters of the failed read are called
// with the new one.
TEST_F(StfManagerTest, ARequestAfterAFailedReadAsksForTheFileAgain) {
    stf().loadStf("g_stf", "g.stf", record("first"));
    assets.putBytes("g_stf", "broken");
    EXPECT_THROW(assets.deliver("g_stf"), std::exception);
    assets.putBytes("g_stf", StfFileWriter::Write(stfpackages::Package(1, "g")));
    stf().loadStf("g_stf", "g.stf", record("second"));
    // Two requests, unlike a retry through the old completion: after a failed read the key no
    // longer counts as being downloaded.
    EXPECT_EQ(downloads("g_stf"), 2);
    decodeAll();
    // The waiter of the failed read keeps its place ahead of the new one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:g_stf", "second:g_stf"}));
}

TEST_F(StfManagerTest, DecodesEndingAfterTheRegistryIsGoneDoNothing) {
    assets.putBytes("x_stf", StfFileWriter::Write(stfpackages::Package(2, "x")));
    stf().loadStf("x_stf", "x.stf", record("a"));
    decode(0);
    // One image is finished and one pending when the manager goes. The pending job must notice
    // this and not touch the destroyed manager, and the atlas already made has to go as well.
    tulvane::Singleton::ResetForTests();
    decode(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AtlasManager::GetTextureAtlas("x0.png"), nullptr);
    EXPECT_EQ(AtlasManager::GetTextureAtlas("x1.png"), nullptr);
}

// The device cache empties a package's bytes in place once it has written its copy,
// which can come while the images are still being decoded: the decodes do not read them.
TEST_F(StfManagerTest, PackageBytesEmptiedDuringTheDecodesLeaveTheImagesWhole) {
    reportErrorsQuietly();
    const auto bytes =
        std::make_shared<std::string>(StfFileWriter::Write(stfpackages::Package(2, "c")));
    // The asset source shares this very string, so clearing it below changes what the source holds
    // and not a copy.
    assets.stored["c_stf"].bytes = bytes;
    stf().loadStf("c_stf", "c.stf", record("a"));
    ASSERT_EQ(decodes.size(), 2u);
    bytes->clear();
    // Clearing alone can leave the old characters in the buffer. Asking for the memory back as
    // well makes a decode that still points into it more likely to show.
    bytes->shrink_to_fit();
    decodeAll();
    EXPECT_EQ(calls, std::vector<std::string>{"a:c_stf"});
    EXPECT_NE(AtlasManager::GetTextureAtlas("c0.png"), nullptr);
    EXPECT_NE(AtlasManager::GetTextureAtlas("c1.png"), nullptr);
    EXPECT_FALSE(wasLogged("gave no atlas"));
}
