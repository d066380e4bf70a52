/*
 * Builds small trees of groups, sprites and shapes and checks their parentage, geometry, hit tests
 * and pixels. Positions and scales set on a parent are combined with those of its children when
 * bounds or points are asked for. The drawing tests render a tree into a pixel buffer and read
 * single colours back as alpha, red, green, blue. The buffer is then tested by itself, including
 * its trip through PNG bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/display/DisplayGroup.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelData.h"
#include "platform/display/VectorShape.h"

namespace tulvane::platform::display {
namespace {

// Draws from the shape's own origin, so a test places the box by its position alone. The fill is
// left open and still counts for bounds and drawing.
std::shared_ptr<VectorShape> Box(double w, double h, std::uint32_t rgb = 0xFF0000) {
    auto s = std::make_shared<VectorShape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    return s;
}

TEST(DisplayTree, AddingAHeldChildMovesItOnTopAndAnotherGroupGivesItUp) {
    auto a = std::make_shared<DisplayGroup>(), b = std::make_shared<DisplayGroup>();
    auto x = Box(1, 1), y = Box(1, 1);
    a->addChild(x);
    a->addChild(y);
    // x is already held, so this moves it from index 0 to 1 and does not add a second entry.
    a->addChild(x);
    EXPECT_EQ(a->childAt(1), x);
    b->addChild(x);
    EXPECT_EQ(a->numChildren(), 1);
    EXPECT_EQ(x->parent(), b.get());
    // The parent is b, which holds one child, so index 5 is past its end. The lines after it
    // refuse a group as its own child and return null for a child that has already left.
    EXPECT_THROW(x->parent()->addChildAt(y, 5), std::out_of_range);
    EXPECT_THROW(b->addChild(b), std::invalid_argument);
    EXPECT_EQ(a->removeChild(x.get()), nullptr);
}

TEST(DisplayTree, BoundsFollowTransformsAndSizeSettersRescale) {
    auto root = std::make_shared<DisplaySprite>();
    auto layer = std::make_shared<DisplaySprite>();
    auto box = Box(10, 20);
    root->addChild(layer);
    layer->addChild(box);
    layer->setScaleX(2);
    layer->setPosition(5, 7);
    box->setPosition(1, 1);
    // The layer doubles x and then shifts by 5 and 7: the left edge is 5 + 2 * 1 = 7, the top is 7
    // + 1 = 8, and the width is 2 * 10 = 20.
    EXPECT_EQ(box->bounds(nullptr), (DisplayRect{7, 8, 20, 20}));
    EXPECT_EQ(layer->bounds(layer.get()), (DisplayRect{1, 1, 10, 20}));
    EXPECT_DOUBLE_EQ(layer->width(), 20);
    // The width was 20 at scale 2, so asking for 40 doubles the scale to 4. The box's origin then
    // lands at 5 + 4 * 1 = 9.
    layer->setWidth(40);
    EXPECT_DOUBLE_EQ(layer->scaleX(), 4);
    EXPECT_EQ(box->localToGlobal({0, 0}), (DisplayPoint{9, 8}));
    EXPECT_EQ(box->globalToLocal({9, 8}), (DisplayPoint{0, 0}));
    // An object that draws nothing has empty bounds at its origin.
    auto empty = std::make_shared<DisplayGroup>();
    layer->addChild(empty);
    empty->setPosition(3, 4);
    // The new scale applies here as well: 5 + 4 * 3 = 17 and 7 + 4 = 11.
    EXPECT_EQ(empty->bounds(nullptr), (DisplayRect{17, 11, 0, 0}));
}

TEST(DisplayTree, ANegativeScaleReadsBackAndStrokesWidenBounds) {
    auto box = Box(10, 10);
    box->setScaleX(-1);
    EXPECT_DOUBLE_EQ(box->scaleX(), -1);
    box->setScaleX(1);
    auto line = std::make_shared<VectorShape>();
    line->graphics().lineStyle(4, 0);
    line->graphics().moveTo(0, 0);
    line->graphics().lineTo(10, 0);
    EXPECT_EQ(line->bounds(line.get()), (DisplayRect{-2, -2, 14, 4}));
}

TEST(DisplayDrawing, ShapesColoursAndAlphaReachThePixels) {
    auto root = std::make_shared<DisplaySprite>();
    auto red = Box(4, 4, 0xFF0000);
    auto blue = Box(4, 4, 0x0000FF);
    root->addChild(red);
    root->addChild(blue);
    blue->setX(4);
    blue->setAlpha(0.5);
    PixelData pixels(8, 4, true, 0);
    pixels.draw(*root);
    EXPECT_EQ(pixels.getPixel32(1, 1), 0xFFFF0000u);
    const std::uint32_t half = pixels.getPixel32(5, 1);
    // Half of 255 is 127.5, so either neighbour is accepted. The colour beneath stays full blue,
    // because pixels are read back without alpha multiplied in.
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
    EXPECT_EQ(half & 0xFFFFFF, 0x0000FFu);

    ColourTransform flat;
    // With the multipliers at zero the shape's own colour drops out and the offset alone remains,
    // which turns red into pure green.
    flat.redMultiplier = flat.greenMultiplier = flat.blueMultiplier = 0;
    flat.greenOffset = 255;
    red->setColourTransform(flat);
    PixelData again(8, 4, true, 0);
    again.draw(*root);
    EXPECT_EQ(again.getPixel32(1, 1), 0xFF00FF00u);
    // The object's own transform is not part of a drawing into pixels.
    root->setX(100);
    PixelData moved(8, 4, true, 0);
    moved.draw(*root);
    EXPECT_EQ(moved.getPixel(1, 1), 0x00FF00u);
}

TEST(DisplayDrawing, HitTestsFollowTheDrawnShape) {
    auto ring = std::make_shared<VectorShape>();
    ring->graphics().beginFill(0);
    ring->graphics().drawRect(0, 0, 10, 10);
    ring->graphics().drawRect(3, 3, 4, 4);  // even-odd: a hole
    EXPECT_TRUE(ring->hitTestPoint({1, 1}));
    EXPECT_FALSE(ring->hitTestPoint({5, 5}));
    // With false the hole counts as a hit, since the point still lies within the bounds.
    EXPECT_TRUE(ring->hitTestPoint({5, 5}, false));
}

TEST(PixelDataTest, StraightReadsWritesAndByteRectangles) {
    PixelData p(2, 2, true, 0);
    p.setPixel32(1, 0, 0x80102030);
    // At partial alpha a colour channel may come back one step off; the opaque pixel below must
    // match exactly.
    EXPECT_NEAR(static_cast<double>((p.getPixel32(1, 0) >> 16) & 0xFF), 0x10, 1);
    EXPECT_EQ(p.getPixel32(1, 0) >> 24, 0x80u);
    p.setPixel32(0, 1, 0xFF112233);
    EXPECT_EQ(p.getPixel(0, 1), 0x112233u);
    // One row of two pixels gives 8 bytes, four for each pixel with alpha first.
    const auto bytes = p.getPixels(DisplayRect{0, 1, 2, 1});
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x11);
    EXPECT_EQ(bytes[3], 0x33);
    // Reading outside the 2 by 2 area gives 0 and does not throw.
    EXPECT_EQ(p.getPixel32(5, 5), 0u);
    PixelData opaque(1, 1, false, 0x00ABCDEF);
    // A buffer without transparency reports full alpha, although the fill value had 0 there.
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFABCDEFu);
}

TEST(PixelDataTest, PngBytesRoundTripAndBadBytesSayWhy) {
    PixelData p(3, 2, true, 0xFF336699);
    p.setPixel32(2, 1, 0xFF000000);
    std::string png, error;
    ASSERT_TRUE(p.encodePng(png, error)) << error;
    const auto back =
        PixelData::DecodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF336699u);
    EXPECT_EQ(back->getPixel32(2, 1), 0xFF000000u);
    const std::string junk = "not a png";
    EXPECT_FALSE(PixelData::DecodePng(reinterpret_cast<const std::uint8_t*>(junk.data()),
                                      junk.size(), error));
    // The failed decoding must leave a reason in the string that the successful calls shared.
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tulvane::platform::display
