/*
 * Loads images into an ImageHolder through the fake asset source and checks three things together:
 * what the holder shows, which textures and buckets TextureManager keeps, and which images stay
 * stored. The order of calls picks the path. An image put in before the load arrives inside the
 * load call, while one put in afterwards arrives only at deliver, which leaves room to replace,
 * cancel or destroy the holder in between. Most of the tests use that gap to make an arrival
 * stale.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "graphics/GraphicsFixture.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using platform::gpu::GpuRect;

namespace {

class ImageHolderTest : public GraphicsTest {
protected:
    // A box of 100 by 50, twice as wide as high, so that fitting by width and fitting by height
    // give different results.
    ImageHolderTest() {
        holder->setWidth(100);
        holder->setHeight(50);
    }
    // The shown image's place in the holder.
    GpuRect shown() const { return holder->image()->bounds(holder.get()); }

    std::shared_ptr<ImageHolder> holder = std::make_shared<ImageHolder>();
    // Stands for the loading clip: visible while the holder awaits an image, hidden once one is
    // shown or the load is cancelled.
    std::shared_ptr<platform::gpu::GpuQuad> loading =
        std::make_shared<platform::gpu::GpuQuad>(8, 8);
};

// Both loads are under way before either image exists, so the arrivals can be played in both
// orders. Whichever comes first, only late.png may end up in the holder.
TEST_F(ImageHolderTest, OnlyTheLatestLoadIsShown) {
    struct Case {
        const char* what;
        bool earlierArrivesFirst;
    };
    for (const Case c : {Case{"in order", true}, Case{"the later one first", false}}) {
        holder = std::make_shared<ImageHolder>();
        // A texture left from the first round would make late.png show at once without a request,
        // and the second round would have nothing to deliver.
        TextureManager::ResetForTests();
        assets.stored.clear();
        holder->load("early.png", false, loading);
        holder->load("late.png", false, loading);
        assets.putImage("early.png", 10, 10, 0xFF0000);
        assets.putImage("late.png", 10, 10, 0x00FF00);
        if (c.earlierArrivesFirst) {
            assets.deliver("early.png");
            EXPECT_EQ(holder->image(), nullptr) << c.what << ": a stale arrival is dropped";
            EXPECT_TRUE(loading->visible()) << c.what << ": the latest is still awaited";
            assets.deliver("late.png");
        } else {
            assets.deliver("late.png");
            // The stale image comes after the right one is already shown and must not take its
            // place.
            assets.deliver("early.png");
        }
        ASSERT_NE(holder->image(), nullptr) << c.what;
        EXPECT_EQ(holder->image()->texture(), TextureManager::GetTexture("late.png")) << c.what;
        // Nobody else waits for the stale image: it is dropped, and no texture is made.
        EXPECT_EQ(assets.stored.count("early.png"), 0u) << c.what;
        EXPECT_FALSE(TextureManager::HasTexture("early.png")) << c.what;
        EXPECT_FALSE(loading->visible()) << c.what;
        EXPECT_FALSE(holder->isLoading()) << c.what;
        // The image is the only child, so the stale arrival has not added a second one.
        EXPECT_EQ(holder->numChildren(), 1) << c.what;
    }
}

TEST_F(ImageHolderTest, AStoredImageShowsAtOnceInItsBucket) {
    // Stored before the load, so the arrival runs inside load and no deliver is needed.
    assets.putImage("thumb.png", 20, 10);
    holder->load("thumb.png", false, loading, true, "itemImageLarge");
    ASSERT_NE(holder->image(), nullptr);
    EXPECT_FALSE(loading->visible());
    EXPECT_EQ(TextureManager::BucketContents("itemImageLarge"),
              std::vector<std::string>{"thumb.png"});
    EXPECT_EQ(assets.urls.back(), "thumb.png");
}

TEST_F(ImageHolderTest, AUrlWhoseTextureExistsShowsAtOnceWithoutLoading) {
    holder->load("pic.png", false, loading, false, "vendorLogo");
    EXPECT_TRUE(assets.starts.back()) << "a holder's download starts the queue";
    assets.putImage("pic.png", 10, 10);
    assets.deliver("pic.png");
    const auto texture = holder->image()->texture();
    // Taken after the first load, so the later comparison counts only what the repeated loads ask
    // for.
    const auto requests = assets.requests.size();

    // Another holder, and the same one after a load that is still under way.
    auto other = std::make_shared<ImageHolder>();
    auto otherLoading = std::make_shared<platform::gpu::GpuQuad>(8, 8);
    other->load("pic.png", false, otherLoading, false, "vendorLogo");
    // This load is still waiting when the next line replaces it with a url whose texture exists.
    // The replacement shows without an arrival of its own, yet it must still make the waiting one
    // stale.
    holder->load("slow.png", false, loading);
    holder->load("pic.png", false, loading, false, "vendorLogo");
    EXPECT_EQ(assets.requests.size(), requests + 1) << "only slow.png is asked for";
    for (const auto& [h, clip] : {std::pair{other, otherLoading}, std::pair{holder, loading}}) {
        ASSERT_NE(h->image(), nullptr);
        EXPECT_EQ(h->image()->texture(), texture);
        EXPECT_FALSE(h->isLoading());
        EXPECT_FALSE(clip->visible());
    }
    // The load it replaced no longer counts.
    assets.putImage("slow.png", 10, 10);
    assets.deliver("slow.png");
    EXPECT_EQ(holder->image()->texture(), texture);
    // Three loads of the same url leave a single entry in the bucket.
    EXPECT_EQ(TextureManager::BucketContents("vendorLogo"), std::vector<std::string>{"pic.png"});
}

// The holder asked while there was no texture, but one exists by the time its arrival comes. It
// has to take that texture rather than make a second, and still drop the stored image, which
// nothing else would use up.
TEST_F(ImageHolderTest, AnArrivalThatFindsItsTextureMadeLeavesNoImageBehind) {
    holder->load("pic.png", false, loading);
    // Meanwhile the same url is loaded and made into a texture elsewhere, and the image
    // is stored again (a pre-load under the url).
    assets.putImage("pic.png", 10, 10);
    const auto made = TextureManager::GetTexture("pic.png");
    assets.putImage("pic.png", 10, 10);
    assets.deliver("pic.png");
    ASSERT_NE(holder->image(), nullptr);
    EXPECT_EQ(holder->image()->texture(), made);
    EXPECT_EQ(assets.stored.count("pic.png"), 0u);
}

TEST_F(ImageHolderTest, ImagesAreFittedWholeAndCentredInTheBox) {
    struct Case {
        int width, height;
        GpuRect expected;
    };
    // The scale is the smaller of the two ratios and the rest is split evenly. For 200 by 200 the
    // ratios are 0.5 and 0.25, giving 50 by 50 at x = (100 - 50) / 2 = 25. For 100 by 10 they are
    // 1 and 5, giving the image's own size at y = (50 - 10) / 2 = 20. The 20 by 10 image is
    // enlarged five times and fills the box.
    const Case cases[] = {
        {200, 200, {25, 0, 50, 50}},
        {20, 10, {0, 0, 100, 50}},
        {100, 10, {0, 20, 100, 10}},
    };
    for (const auto& c : cases) {
        // A key of its own for each size; a shared one would bring back the texture of the case
        // before.
        const std::string url = std::to_string(c.width) + "x" + std::to_string(c.height);
        assets.putImage(url, c.width, c.height);
        holder->load(url);
        ASSERT_NE(holder->image(), nullptr) << url;
        EXPECT_EQ(shown(), c.expected) << url;
    }
    // Without a box the image keeps its own size.
    auto plain = std::make_shared<ImageHolder>();
    assets.putImage("own", 30, 20);
    plain->load("own");
    EXPECT_EQ(plain->image()->bounds(plain.get()), (GpuRect{0, 0, 30, 20}));
}

TEST_F(ImageHolderTest, SettingAnImageOrAnEmptyUrlCancelsTheLoadUnderWay) {
    holder->load("slow.png", false, loading);
    holder->setImage(nullptr);
    EXPECT_FALSE(loading->visible());
    assets.putImage("slow.png", 10, 10);
    // The source still calls back after the cancel, so it is the holder that has to ignore the
    // arrival.
    assets.deliver("slow.png");
    EXPECT_EQ(holder->image(), nullptr);

    auto given = std::make_shared<platform::gpu::GpuPicture>();
    holder->load("slow2.png", false, loading);
    holder->setImage(given);
    assets.putImage("slow2.png", 10, 10);
    assets.deliver("slow2.png");
    EXPECT_EQ(holder->image(), given);

    const auto requests = assets.requests.size();
    // An empty url counts as a cancel: it clears the given image and hides the loading clip
    // without asking the source.
    holder->load("", false, loading);
    EXPECT_EQ(holder->image(), nullptr);
    EXPECT_FALSE(loading->visible());
    EXPECT_EQ(assets.requests.size(), requests) << "nothing to load";
}

TEST_F(ImageHolderTest, AnArrivalNobodyWantsIsDroppedWithoutTouchingABucket) {
    holder->load("late.png", false, nullptr, false, "vendorLogo");
    // The source still holds the callback of the destroyed holder. When it runs it may not reach
    // into the holder, but it still has to drop the image.
    holder.reset();
    assets.putImage("late.png", 10, 10);
    assets.deliver("late.png");
    EXPECT_EQ(assets.stored.count("late.png"), 0u);
    EXPECT_TRUE(TextureManager::BucketContents("vendorLogo").empty());
    EXPECT_FALSE(TextureManager::HasTexture("late.png"));
}

// Eviction disposes a texture even while it shows, so a bucket holds what is on screen:
// an image that arrives for a cell that has moved on must not push one of those out.
TEST_F(ImageHolderTest, AStaleArrivalLeavesTheShownTexturesOfItsBucketAlone) {
    TextureManager::SetTextureBucketSize("cells", 2);
    std::vector<std::shared_ptr<ImageHolder>> cells;
    for (const char* url : {"a.png", "b.png"}) {
        cells.push_back(std::make_shared<ImageHolder>());
        cells.back()->load(url, false, nullptr, false, "cells");
        assets.putImage(url, 10, 10);
        assets.deliver(url);
    }
    const auto shownA = cells[0]->image()->texture();
    holder->load("c.png", false, nullptr, false, "cells");
    // The texture of a.png exists, so this shows at once, makes c.png stale and moves a.png behind
    // b.png as the more recently used.
    holder->load("a.png", false, nullptr, false, "cells");  // the cell is reused at once
    assets.putImage("c.png", 10, 10);
    assets.deliver("c.png");
    EXPECT_FALSE(shownA->isReleased());
    // a.png was shown again by the reused cell, so it is the most recent.
    EXPECT_EQ(TextureManager::BucketContents("cells"),
              (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_EQ(assets.stored.count("c.png"), 0u);
}

TEST_F(ImageHolderTest, AStaleArrivalIsLeftForAnotherHolderWaitingForIt) {
    auto other = std::make_shared<ImageHolder>();
    holder->load("shared.png", false, nullptr, false, "vendorLogo");
    other->load("shared.png", false, nullptr, false, "vendorLogo");
    holder->load("elsewhere.png");
    assets.putImage("shared.png", 10, 10);
    // Callbacks run in the order of the loads, so the stale holder is called first. If it dropped
    // the image there, the second holder would find nothing to show.
    assets.deliver("shared.png");
    ASSERT_NE(other->image(), nullptr);
    EXPECT_EQ(holder->image(), nullptr);
    EXPECT_EQ(assets.stored.count("shared.png"), 0u) << "filed by the holder that wanted it";
    EXPECT_EQ(TextureManager::BucketContents("vendorLogo"),
              std::vector<std::string>{"shared.png"});
}

// No arrival is involved here: load finds the texture by itself and must also clear away the
// stored copy.
TEST_F(ImageHolderTest, AUrlWhoseTextureExistsDropsAnImageStoredForItAgain) {
    assets.putImage("pic.png", 10, 10);
    TextureManager::GetTexture("pic.png");
    assets.putImage("pic.png", 10, 10);  // a pre-load of the same url
    holder->load("pic.png", false, loading);
    ASSERT_NE(holder->image(), nullptr);
    EXPECT_EQ(assets.stored.count("pic.png"), 0u);
}

TEST_F(ImageHolderTest, TheBoxIsItsSizeAndOtherChildrenStayAbove) {
    EXPECT_EQ(holder->width(), 100);
    EXPECT_EQ(holder->height(), 50);
    EXPECT_EQ(holder->scaleX(), 1) << "the size is the box, not a scale";
    auto body = std::make_shared<platform::gpu::GpuQuad>(10, 10);
    holder->addChild(body);
    assets.putImage("pic", 10, 10);
    // The body was added first, yet the image goes in below it at index 0, so content laid over a
    // holder is not covered when its image arrives late.
    holder->load("pic");
    EXPECT_EQ(holder->childAt(0), holder->image());
    EXPECT_EQ(holder->childAt(1), body);
}

}  // namespace
