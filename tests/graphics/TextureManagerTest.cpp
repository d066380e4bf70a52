/*
 * Checks how TextureManager turns loaded images into textures, scales large ones down, and limits
 * how many it keeps through named buckets. Creating a texture uses up the image in the asset
 * source, so a texture that is evicted or disposed cannot be had again until the image is loaded
 * anew. Several tests rely on that to tell a kept texture from a new one. The later tests cover
 * the pixel averaging used for shrinking and the drawing of a picture whose texture was released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "gpu/HeadlessGl.h"
#include "graphics/GraphicsFixture.h"

using namespace tulvane;
using platform::gpu::GpuBitmap;
using platform::gpu::GpuMatrix;

namespace {

class TextureManagerTest : public GraphicsTest {};

// The part common to the size warnings; counting it finds a warning whatever size it names.
const char* const kTooLarge = "Texture loaded by TextureManager is too large";

TEST_F(TextureManagerTest, ImagesOverTheCapAreScaledDownOnceWithTheWarning) {
    struct Case {
        int width, height, ownMax;
        bool warn;
        int expectedWidth, expectedHeight;
        const char* warning;  // the size the warning names, or null for none
    };
    // Both edges are scaled by cap / long edge and cut to whole pixels: 3000x10 gives 10 * 2048 /
    // 3000 = 6.83, so 6. An ownMax of 0 means the asset has no limit of its own and 2048 applies.
    // The 2215 rows guard the long edge, which could come out as 2047 if a rounded factor fell
    // just short before the cut. The last row shows that scaling goes on with the warning switched
    // off.
    const Case cases[] = {
        {4096, 1000, 0, true, 2048, 500, "(4096,1000)"},
        {2048, 2048, 0, true, 2048, 2048, nullptr},
        {800, 600, 512, true, 512, 384, "(800,600)"},
        {3000, 10, 0, true, 2048, 6, "(3000,10)"},  // fractions are cut off
        {100, 5000, 0, true, 40, 2048, "(100,5000)"},
        {2215, 100, 0, true, 2048, 92, "(2215,100)"},  // the long edge is the cap exactly
        {100, 2215, 0, true, 92, 2048, "(100,2215)"},
        {4096, 1000, 0, false, 2048, 500, nullptr},
    };
    for (const auto& c : cases) {
        // The first and last rows share the id img4096x1000, so without the reset the last would
        // get the first one's texture. Clearing the diagnostics makes the counts below belong to
        // one case.
        TextureManager::ResetForTests();
        platform.diagnostics.clear();
        const std::string id = "img" + std::to_string(c.width) + "x" + std::to_string(c.height);
        assets.putImage(id, c.width, c.height);
        TextureManager::WarnOnGiantTexture(c.warn);
        if (c.ownMax) TextureManager::SetGlobalMaxTextureSizeForAsset(id, c.ownMax);

        auto texture = TextureManager::GetTexture(id);
        ASSERT_NE(texture, nullptr) << id;
        EXPECT_EQ(texture->width(), c.expectedWidth) << id;
        EXPECT_EQ(texture->height(), c.expectedHeight) << id;
        if (c.warning) {
            EXPECT_EQ(traceCount(kTooLarge), 1) << id;
            EXPECT_EQ(traceCount(std::string(kTooLarge) + " " + c.warning +
                                 " for video memory. Scaling down"),
                      1)
                << id;
        } else {
            EXPECT_EQ(traceCount(kTooLarge), 0) << id;
        }
        // Made once: the image has left the asset source and the same texture stays.
        EXPECT_TRUE(assets.wasDropped(id));
        EXPECT_EQ(TextureManager::GetTexture(id), texture);
        // The second request has not warned again.
        EXPECT_EQ(traceCount(kTooLarge), c.warning ? 1 : 0);
    }
}

TEST_F(TextureManagerTest, NothingLoadedGivesNothing) {
    EXPECT_EQ(TextureManager::GetTexture("missing"), nullptr);
    EXPECT_EQ(TextureManager::GetImage("missing"), nullptr);
    EXPECT_FALSE(TextureManager::HasTexture("missing"));
    // An asset that is present but holds text gives null as well, with a diagnostic to tell it
    // from a missing one.
    assets.putText("notAnImage", "<xml/>");
    EXPECT_EQ(TextureManager::GetTexture("notAnImage"), nullptr);
    EXPECT_TRUE(platform.diagnostics.contains("notAnImage is not an image"));
}

TEST_F(TextureManagerTest, GetImageIsSampledNearestAndCanBeCentred) {
    assets.putImage("pic", 40, 20);
    auto plain = TextureManager::GetImage("pic");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->smoothing());
    EXPECT_EQ(plain->pivotX(), 0);
    auto centred = TextureManager::GetImage("pic", true);
    ASSERT_NE(centred, nullptr);
    EXPECT_NE(centred, plain);
    // Each call makes its own picture, so one caller's pivot does not move another's, but the
    // texture is shared. The pivot is half of 40x20.
    EXPECT_EQ(centred->texture(), plain->texture());
    EXPECT_EQ(centred->pivotX(), 20);
    EXPECT_EQ(centred->pivotY(), 10);
}

TEST_F(TextureManagerTest, BucketKeepsItsMostRecentIdsAndReleasesTheEvicted) {
    // Eight ids fill the bucket. The second "a" moves it to the recent end, so "i" pushes out "b"
    // and not "a". BucketContents lists the least recent first.
    const std::vector<std::string> ids = {"a", "b", "c", "d", "e", "f", "g", "h", "a", "i"};
    // One image per id: the repeated "a" has to be answered from the kept texture, since its image
    // is already used up.
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) assets.putImage(id, 4, 4);
    TextureManager::SetTextureBucketSize("vendorLogo", 8);
    std::map<std::string, TextureManager::TexturePtr> made;
    for (const auto& id : ids) {
        auto texture = TextureManager::GetTexture(id, false, "vendorLogo");
        ASSERT_NE(texture, nullptr) << id;
        if (!made.count(id)) made[id] = texture;
    }
    EXPECT_EQ(TextureManager::BucketContents("vendorLogo"),
              (std::vector<std::string>{"c", "d", "e", "f", "g", "h", "a", "i"}));
    EXPECT_FALSE(TextureManager::HasTexture("b"));
    EXPECT_TRUE(made["b"]->isReleased()) << "a picture still showing it draws nothing";
    EXPECT_TRUE(TextureManager::HasTexture("a"));
    EXPECT_FALSE(made["a"]->isReleased());
    // The evicted image has to be loaded again.
    EXPECT_EQ(TextureManager::GetTexture("b"), nullptr);
    assets.putImage("b", 4, 4);
    auto again = TextureManager::GetTexture("b");
    ASSERT_NE(again, nullptr);
    // The map still holds the old texture, so the new one cannot have the same address by chance.
    EXPECT_NE(again, made["b"]);
}

TEST_F(TextureManagerTest, ABucketWithoutASizeHoldsThirtyTwo) {
    for (int i = 0; i < 33; ++i) {
        const std::string id = "id" + std::to_string(i);
        assets.putImage(id, 2, 2);
        TextureManager::GetTexture(id, false, "plain");
    }
    // 33 ids went in, so exactly one was evicted: id0, the oldest.
    EXPECT_EQ(TextureManager::BucketContents("plain").size(), 32u);
    EXPECT_FALSE(TextureManager::HasTexture("id0"));
    EXPECT_TRUE(TextureManager::HasTexture("id1"));
    EXPECT_TRUE(TextureManager::HasTexture("id32"));
}

TEST_F(TextureManagerTest, EvictingAnIdWithoutATextureLeavesItsOtherBuckets) {
    TextureManager::SetTextureBucketSize("one", 1);
    // There is no image for "never", so this returns null, but the id still takes a place in the
    // bucket.
    TextureManager::GetTexture("never", false, "one");
    TextureManager::GetTexture("never", false, "two");
    // Pushes "never" out of the bucket of size 1. With no texture to dispose, the id leaves that
    // bucket alone and stays in "two"; disposing a texture would take it out of both.
    TextureManager::GetTexture("other", false, "one");
    EXPECT_EQ(TextureManager::BucketContents("one"), (std::vector<std::string>{"other"}));
    EXPECT_EQ(TextureManager::BucketContents("two"), (std::vector<std::string>{"never"}));
}

TEST_F(TextureManagerTest, DisposingLeavesEveryBucket) {
    assets.putImage("shared", 4, 4);
    auto texture = TextureManager::GetTexture("shared", false, "one");
    TextureManager::GetTexture("shared", false, "two");
    TextureManager::DisposeTexture("shared");
    EXPECT_TRUE(texture->isReleased());
    EXPECT_TRUE(TextureManager::BucketContents("one").empty());
    EXPECT_TRUE(TextureManager::BucketContents("two").empty());
    EXPECT_EQ(TextureManager::GetTexture("shared"), nullptr);

    // Out of the buckets without being disposed: never evicted afterwards.
    assets.putImage("kept", 4, 4);
    TextureManager::SetTextureBucketSize("tiny", 1);
    auto kept = TextureManager::GetTexture("kept", false, "tiny");
    TextureManager::RemoveTextureFromAllBuckets("kept");
    // "next" has no image but still fills the single place. Had "kept" remained in the bucket, it
    // would be evicted and released here.
    TextureManager::GetTexture("next", false, "tiny");
    EXPECT_TRUE(TextureManager::HasTexture("kept"));
    EXPECT_FALSE(kept->isReleased());
}

TEST_F(TextureManagerTest, ShrinkingAveragesTheCoveredPixels) {
    GpuBitmap halves(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) halves.setPixel(x, y, x < 2 ? 0xFF0000 : 0x0000FF);
    // Each result pixel covers a 2x2 block of a single colour, so red and blue must not mix.
    // setPixel takes RGB, while pixel returns RGBA with alpha in the lowest byte.
    const GpuBitmap two = TextureManager::Resample(halves, 2, 1);
    EXPECT_EQ(two.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(two.pixel(1, 0), 0x0000FFFFu);

    GpuBitmap checker(2, 2);
    checker.setPixel(0, 0, 0xFFFFFF);
    checker.setPixel(1, 1, 0xFFFFFF);
    // Black is set explicitly because a pixel left unset is transparent and would pull the alpha
    // down.
    checker.setPixel(1, 0, 0x000000);
    checker.setPixel(0, 1, 0x000000);
    // Two white and two black pixels average to 127.5, which is rounded up to 0x80.
    EXPECT_EQ(TextureManager::Resample(checker, 1, 1).pixel(0, 0), 0x808080FFu);

    // Red beside transparent: colour and alpha average together (premultiplied).
    GpuBitmap faded(2, 1);
    faded.setPixel(0, 0, 0xFF0000, 255);
    // Both red and alpha are (255 + 0) / 2 = 127.5, so 0x80 each. Red is not divided by alpha
    // again, which would bring it back to 0xFF.
    EXPECT_EQ(TextureManager::Resample(faded, 1, 1).pixel(0, 0), 0x80000080u);
}

TEST_F(TextureManagerTest, APictureOnAnEvictedTextureDrawsNothing) {
    HeadlessGl gl;
    REQUIRE_GL(gl, 8, 8);
    assets.putImage("shown", 8, 8, 0x00FF00);
    assets.putImage("newer", 8, 8);
    TextureManager::SetTextureBucketSize("small", 1);
    // The picture keeps its reference to the texture after the bucket lets go of it, which is the
    // situation tested below.
    auto picture = TextureManager::GetImage("shown", false, false, "small");
    ASSERT_NE(picture, nullptr);
    const GpuBitmap before = gl.renderer->renderToBitmap(*picture, GpuMatrix(), 8, 8, 0x000000, 0);
    EXPECT_EQ(before.pixel(4, 4), 0x00FF00FFu);
    // The bucket holds one id, so this evicts "shown" and releases the texture the picture still
    // points to.
    TextureManager::GetTexture("newer", false, "small");
    const GpuBitmap after = gl.renderer->renderToBitmap(*picture, GpuMatrix(), 8, 8, 0x000000, 0);
    // Zero in all four channels is the transparent background given to the render call, so the
    // picture added nothing to it.
    EXPECT_EQ(after.pixel(4, 4), 0u);
}

}  // namespace
