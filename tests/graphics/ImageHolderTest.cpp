#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/renderer/pexa/ImageHolder.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "graphics/GraphicsFixture.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using platform::gpu::GpuRect;

namespace {

class ImageHolderTest : public GraphicsTest {
protected:
    ImageHolderTest() {
        holder->setWidth(100);
        holder->setHeight(50);
    }
    // The shown image's place in the holder.
    GpuRect shown() const { return holder->image()->bounds(holder.get()); }

    std::shared_ptr<ImageHolder> holder = std::make_shared<ImageHolder>();
    std::shared_ptr<platform::gpu::GpuQuad> loading =
        std::make_shared<platform::gpu::GpuQuad>(8, 8);
};

TEST_F(ImageHolderTest, OnlyTheLatestLoadIsShown) {
    struct Case {
        const char* what;
        bool earlierArrivesFirst;
    };
    for (const Case c : {Case{"in order", true}, Case{"the later one first", false}}) {
        holder = std::make_shared<ImageHolder>();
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
            assets.deliver("early.png");
        }
        ASSERT_NE(holder->image(), nullptr) << c.what;
        EXPECT_EQ(holder->image()->texture(), TextureManager::GetTexture("late.png")) << c.what;
        EXPECT_FALSE(TextureManager::HasTexture("early.png")) << c.what;
        EXPECT_FALSE(loading->visible()) << c.what;
        EXPECT_FALSE(holder->isLoading()) << c.what;
        EXPECT_EQ(holder->numChildren(), 1) << c.what;
    }
}

TEST_F(ImageHolderTest, AStoredImageShowsAtOnceInItsBucket) {
    assets.putImage("thumb.png", 20, 10);
    holder->load("thumb.png", false, loading, true, "itemImageLarge");
    ASSERT_NE(holder->image(), nullptr);
    EXPECT_FALSE(loading->visible());
    EXPECT_EQ(TextureManager::BucketContents("itemImageLarge"),
              std::vector<std::string>{"thumb.png"});
    EXPECT_EQ(assets.urls.back(), "thumb.png");
}

TEST_F(ImageHolderTest, ImagesAreFittedWholeAndCentredInTheBox) {
    struct Case {
        int width, height;
        GpuRect expected;
    };
    const Case cases[] = {
        {200, 200, {25, 0, 50, 50}},
        {20, 10, {0, 0, 100, 50}},
        {100, 10, {0, 20, 100, 10}},
    };
    for (const auto& c : cases) {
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
    assets.deliver("slow.png");
    EXPECT_EQ(holder->image(), nullptr);

    auto given = std::make_shared<platform::gpu::GpuPicture>();
    holder->load("slow2.png", false, loading);
    holder->setImage(given);
    assets.putImage("slow2.png", 10, 10);
    assets.deliver("slow2.png");
    EXPECT_EQ(holder->image(), given);

    const auto requests = assets.requests.size();
    holder->load("", false, loading);
    EXPECT_EQ(holder->image(), nullptr);
    EXPECT_FALSE(loading->visible());
    EXPECT_EQ(assets.requests.size(), requests) << "nothing to load";
}

TEST_F(ImageHolderTest, AnArrivalAfterTheHolderHasGoneIsDropped) {
    holder->load("late.png");
    holder.reset();
    assets.putImage("late.png", 10, 10);
    assets.deliver("late.png");
    EXPECT_FALSE(TextureManager::HasTexture("late.png"));
}

TEST_F(ImageHolderTest, TheBoxIsItsSizeAndOtherChildrenStayAbove) {
    EXPECT_EQ(holder->width(), 100);
    EXPECT_EQ(holder->height(), 50);
    EXPECT_EQ(holder->scaleX(), 1) << "the size is the box, not a scale";
    auto body = std::make_shared<platform::gpu::GpuQuad>(10, 10);
    holder->addChild(body);
    assets.putImage("pic", 10, 10);
    holder->load("pic");
    EXPECT_EQ(holder->childAt(0), holder->image());
    EXPECT_EQ(holder->childAt(1), body);
}

}  // namespace
