/*
 * Checks that atlas XML and an image become named regions, and that regions keep within their
 * image. Parsing reports failure by returning null and filling the error string, so tests that use
 * the atlas assert it is non-null before dereferencing it. Textures come from bitmaps made in
 * memory, whose size alone matters to the checks. The malformed documents run as one parameterised
 * test, a case each.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gpu/GpuAtlas.h"

using namespace tulvane::platform::gpu;

namespace {

// The default size is the limit the XML is measured against: the second "plain" entry ends exactly
// on it (100 + 28 = 128, 50 + 14 = 64).
std::shared_ptr<GpuTexture> Image(int w = 128, int h = 64) {
    return GpuTexture::FromBitmap(GpuBitmap(w, h));
}

TEST(Atlas, ReadsRegionsRotationAndTrimming) {
    const std::string xml = R"(<?xml version="1.0"?>
<TextureAtlas imagePath="ui_0.png">
  <SubTexture name="plain" x="0" y="0" width="32" height="16"/>
  <SubTexture name="turned" x="32" y="0" width="16" height="40" rotated="true"/>
  <SubTexture name="trimmed" x="64" y="8" width="20" height="10"
              frameX="-3" frameY="-2" frameWidth="26" frameHeight="15"/>
  <SubTexture name="plain" x="100" y="50" width="28" height="14"/>
</TextureAtlas>)";
    std::string error;
    auto atlas = GpuAtlas::Parse(xml, Image(), error);
    ASSERT_NE(atlas, nullptr) << error;
    EXPECT_EQ(atlas->imagePath(), "ui_0.png");
    // A repeated name is listed once, at the place of its first entry, though the last entry's
    // rectangle wins.
    EXPECT_EQ(atlas->names(), (std::vector<std::string>{"plain", "turned", "trimmed"}));

    auto plain = atlas->region("plain");  // the later entry of that name
    EXPECT_EQ(plain->region(), (GpuRect{100, 50, 28, 14}));
    EXPECT_EQ(plain->width(), 28);

    auto turned = atlas->region("turned");
    EXPECT_TRUE(turned->rotated());
    EXPECT_EQ(turned->width(), 40);  // stored 16 wide, shown 40 wide
    EXPECT_EQ(turned->height(), 16);

    auto trimmed = atlas->region("trimmed");
    EXPECT_EQ(trimmed->width(), 26);
    EXPECT_EQ(trimmed->height(), 15);
    // Negative frame offsets turn into a positive inset: frameX -3 and frameY -2 put the 20x10
    // content at (3, 2) inside the 26x15 frame.
    EXPECT_EQ(trimmed->contentRect(), (GpuRect{3, 2, 20, 10}));

    EXPECT_EQ(atlas->region("missing"), nullptr);
    EXPECT_NE(atlas->region("plain"), plain);  // a view of its own each time
}

TEST(Atlas, ReleasingARegionViewLeavesTheAtlasAndReleasingTheAtlasEndsAll) {
    std::string error;
    auto atlas = GpuAtlas::Parse(
        R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="8" height="8"/></TextureAtlas>)",
        Image(), error);
    ASSERT_NE(atlas, nullptr) << error;
    auto one = atlas->region("a"), two = atlas->region("a");
    one->release();
    EXPECT_TRUE(one->isReleased());
    EXPECT_FALSE(two->isReleased());
    EXPECT_FALSE(atlas->texture()->isReleased());
    // The view still held stays a valid object through its shared_ptr, but counts as released with
    // its atlas.
    atlas->release();
    EXPECT_TRUE(two->isReleased());
}

struct BadAtlas {
    const char* what;
    const char* xml;
};

class AtlasErrors : public testing::TestWithParam<BadAtlas> {};

TEST_P(AtlasErrors, AreReportedNotGuessed) {
    std::string error;
    EXPECT_EQ(GpuAtlas::Parse(GetParam().xml, Image(), error), nullptr) << GetParam().what;
    EXPECT_FALSE(error.empty()) << GetParam().what;
}

// The bad numbers are chosen so that one check alone catches each: "1O" ends in a letter and would
// fit if read as 1, 120 + 9 passes 128 by one, and -1 + 2 ends inside the image. Cases are named
// by index because test names can't hold the spaces in `what`.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasErrors,
    testing::Values(
        BadAtlas{"not XML", "<TextureAtlas><SubTexture"}, BadAtlas{"another root", "<atlas/>"},
        BadAtlas{"no name",
                 R"(<TextureAtlas><SubTexture x="0" y="0" width="1" height="1"/></TextureAtlas>)"},
        BadAtlas{"no height",
                 R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="1"/></TextureAtlas>)"},
        BadAtlas{
            "not a number",
            R"(<TextureAtlas><SubTexture name="a" x="1O" y="0" width="1" height="1"/></TextureAtlas>)"},
        BadAtlas{
            "outside the image",
            R"(<TextureAtlas><SubTexture name="a" x="120" y="0" width="9" height="1"/></TextureAtlas>)"},
        BadAtlas{
            "negative",
            R"(<TextureAtlas><SubTexture name="a" x="-1" y="0" width="2" height="1"/></TextureAtlas>)"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TextureRegion, RefusesWhatItCannotShow) {
    auto image = Image(16, 16);
    EXPECT_THROW(GpuTexture::Region(image, GpuRect{8, 8, 9, 1}), std::out_of_range);
    auto turned = GpuTexture::Region(image, GpuRect{0, 0, 4, 8}, true);
    // The 1x1 rectangle would fit, so it is the rotated parent that is refused, with another
    // exception type than for bounds.
    EXPECT_THROW(GpuTexture::Region(turned, GpuRect{0, 0, 1, 1}), std::invalid_argument);
    // Regions of regions add up.
    auto outer = GpuTexture::Region(image, GpuRect{4, 4, 8, 8});
    EXPECT_EQ(GpuTexture::Region(outer, GpuRect{2, 3, 4, 4})->region(), (GpuRect{6, 7, 4, 4}));
}

}  // namespace
