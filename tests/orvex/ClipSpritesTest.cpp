/*
 * Checks how sprites, images and tiled sprites built from small in-memory bitmaps behave when they
 * are copied, disposed and scaled. The tests compare texture pointers as well as numbers, because
 * copies share textures with their source and a shared texture must outlive the first owner that
 * is disposed. The tiling tests add a picture and then look at the node that addChild returns,
 * since the tiled sprite shows that node and not the picture passed in. Repeats take the place of
 * scale there, so sizes and positions are multiplied while scaleX and scaleY stay at 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "orvex/ConvertedImage.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/TiledSprite.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;

namespace {

std::shared_ptr<GpuTexture> Texture(int w, int h) {
    return GpuTexture::FromBitmap(GpuBitmap(w, h));
}

TEST(ClipSprites, ASpriteCopyCopiesWhatOffersACopyWithoutNames) {
    ConvertedSprite sprite;
    sprite.setName("group");
    sprite.setAlpha(0.5);
    sprite.setBlend(GpuBlend::Add);
    sprite.setPosition(3, 4);
    auto image = std::make_shared<ConvertedImage>(Texture(4, 4));
    image->setPosition(1, 2);
    sprite.addChild(image);
    // Registering a name is separate from adding the child: the copy gets the image but not this
    // entry, so child("img") on the copy is null.
    sprite.registerChild("img", image);
    sprite.addChild(std::make_shared<GpuQuad>(2, 2, 0));  // offers no copy
    auto inner = std::make_shared<ConvertedSprite>();
    sprite.addChild(inner);
    EXPECT_EQ(sprite.child("img"), image);

    const auto copy = sprite.clone();
    EXPECT_EQ(copy->name(), "group");
    EXPECT_DOUBLE_EQ(copy->alpha(), 0.5);
    EXPECT_EQ(copy->blend(), GpuBlend::Add);
    EXPECT_DOUBLE_EQ(copy->x(), 3);
    // Three children went in and the quad is dropped, so the copy holds two and the inner sprite
    // moves from index 2 to index 1.
    ASSERT_EQ(copy->numChildren(), 2);
    const auto imageCopy = std::dynamic_pointer_cast<ConvertedImage>(copy->childAt(0));
    ASSERT_NE(imageCopy, nullptr);
    EXPECT_EQ(imageCopy->texture(), image->texture());  // the same region
    EXPECT_DOUBLE_EQ(imageCopy->y(), 2);
    EXPECT_NE(std::dynamic_pointer_cast<ConvertedSprite>(copy->childAt(1)), nullptr);
    EXPECT_EQ(copy->child("img"), nullptr);
}

TEST(ClipSprites, DisposingAnImageReleasesItsRegionOnlyWhenNoCopyShowsIt) {
    const auto atlasTexture = Texture(8, 8);
    auto image =
        std::make_shared<ConvertedImage>(GpuTexture::Region(atlasTexture, GpuRect{0, 0, 4, 4}));
    // A weak pointer watches the region without owning it; a shared one would keep it alive, and
    // expired() below could not become true.
    const std::weak_ptr<GpuTexture> region = image->texture();
    const auto copy = image->clone();
    image->dispose();
    EXPECT_EQ(image->texture(), nullptr);
    EXPECT_EQ(copy->texture(), region.lock());
    EXPECT_FALSE(copy->texture()->isReleased()) << "the copy still shows it";
    copy->dispose();
    EXPECT_TRUE(region.expired());
    EXPECT_FALSE(atlasTexture->isReleased()) << "the atlas stays";
}

TEST(ClipSprites, ATiledSpriteTurnsItsScaleIntoRepeats) {
    TiledSprite tiles;
    EXPECT_THROW(tiles.addChild(std::make_shared<GpuQuad>(1, 1, 0)), std::invalid_argument);

    auto image = std::make_shared<GpuPicture>(Texture(10, 4));
    image->setPosition(5, 6);
    image->setScaleX(2);                                                  // shows 20 x 4
    // The qualified call runs the base class's version and so gets past the check that threw
    // above.
    tiles.ConvertedSprite::addChild(std::make_shared<GpuQuad>(1, 1, 0));  // taken off below
    tiles.setScaleY(2);  // a repeat before the image
    const auto shown = std::dynamic_pointer_cast<GpuPicture>(tiles.addChild(image));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(tiles.numChildren(), 1);
    EXPECT_EQ(tiles.childAt(0), shown);
    EXPECT_NE(shown, image);
    EXPECT_EQ(image->parent(), nullptr);
    EXPECT_DOUBLE_EQ(shown->x(), 5);
    EXPECT_DOUBLE_EQ(shown->y(), 12);  // its position times the repeats
    // The picture's own scale goes into the texture: 10 pixels at scaleX 2 make a tile 20 wide,
    // and the repeats then count tiles of 20 x 4.
    EXPECT_DOUBLE_EQ(shown->texture()->width(), 20);
    EXPECT_TRUE(shown->texture()->repeat());
    EXPECT_DOUBLE_EQ(shown->height(), 8);

    // A matrix: position and turn stay, the scale becomes repeats.
    tiles.setTransformationMatrix(GpuMatrix{3, 0, 0, 1.5, 7, 8});
    EXPECT_DOUBLE_EQ(tiles.scaleX(), 1);
    EXPECT_DOUBLE_EQ(tiles.scaleY(), 1);
    EXPECT_DOUBLE_EQ(tiles.x(), 7);
    EXPECT_DOUBLE_EQ(tiles.repeatX(), 3);
    EXPECT_DOUBLE_EQ(tiles.repeatY(), 1.5);
    // New repeats replace the earlier 2 instead of multiplying it: 20 * 3 = 60 and 4 * 1.5 = 6.
    // The bottom right texture coordinates equal the repeats.
    EXPECT_DOUBLE_EQ(shown->width(), 60);
    EXPECT_DOUBLE_EQ(shown->height(), 6);
    EXPECT_DOUBLE_EQ(shown->texCoords(GpuPicture::BottomRight).x, 3);
    EXPECT_DOUBLE_EQ(shown->texCoords(GpuPicture::BottomRight).y, 1.5);

    // Scale setters only set the repeats.
    tiles.setScaleX(0.5);
    EXPECT_DOUBLE_EQ(tiles.scaleX(), 1);
    EXPECT_DOUBLE_EQ(shown->width(), 10);

    const auto copy = tiles.tiledCopy();
    EXPECT_DOUBLE_EQ(copy->repeatX(), 0.5);
    EXPECT_DOUBLE_EQ(copy->x(), 7);
    ASSERT_EQ(copy->numChildren(), 1);
    const auto copied = std::dynamic_pointer_cast<GpuPicture>(copy->childAt(0));
    // Source and copy share one texture, so disposing the source must not release it while the
    // copy's picture still shows it.
    EXPECT_EQ(copied->texture(), shown->texture());
    EXPECT_DOUBLE_EQ(copied->width(), 10);
    tiles.dispose();
    EXPECT_FALSE(copied->texture()->isReleased()) << "the copy still shows the tiles";
}

// A picture that shows its pixels one for one repeats from its own texture (no render
// texture of its own, so it batches with its atlas); any other way of showing them goes
// through a render texture.
TEST(ClipSprites, ATiledSpriteRepeatsPixelsShownOneForOneFromTheirOwnTexture) {
    const auto atlas = Texture(64, 64);
    struct Case {
        const char* what;
        double scaleX, alpha;
        bool fromAtlas;
    };
    // The second and third case each differ from the first in one property, so a scale of 2 or an
    // alpha of 0.5 alone is enough to lose the atlas as the source.
    for (const Case& c : {Case{"one for one", 1, 1, true}, Case{"scaled", 2, 1, false},
                          Case{"half seen", 1, 0.5, false}}) {
        TiledSprite tiles;
        auto image =
            std::make_shared<GpuPicture>(GpuTexture::Region(atlas, GpuRect{16, 8, 16, 16}));
        image->setPosition(3, 4);
        image->setScaleX(c.scaleX);
        image->setAlpha(c.alpha);
        tiles.setScaleX(2.5);
        const auto shown = std::dynamic_pointer_cast<GpuPicture>(tiles.addChild(image));
        ASSERT_NE(shown, nullptr) << c.what;
        EXPECT_TRUE(shown->texture()->repeat()) << c.what;
        // This compares two booleans, so it also fails when a scaled or half seen picture still
        // draws from the atlas.
        EXPECT_EQ(shown->texture()->source() == atlas->source(), c.fromAtlas) << c.what;
        // With 2.5 repeats a 16 wide picture shows 40 wide, or 80 when its own scale is 2.
        EXPECT_DOUBLE_EQ(shown->width(), 16 * c.scaleX * 2.5) << c.what;
        EXPECT_DOUBLE_EQ(shown->x(), 3 * 2.5) << c.what;
        if (c.fromAtlas) {
            EXPECT_EQ(shown->texture()->region().x, 16);
            EXPECT_EQ(shown->texture()->region().y, 8);
        }
    }
}

}  // namespace
