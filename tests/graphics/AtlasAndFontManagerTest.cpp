/*
 * Checks how texture atlases and bitmap fonts are built from an image and a description, with both
 * files supplied by the fixture's fake asset source. A load gives its result under its key and
 * then calls back with that key, also when the build fails, because loading code waits for that
 * call. Files stored beforehand complete the load inside the call; otherwise deliver() hands them
 * over one by one. The registries are static and shared, so tests that reuse a key reset them
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/debug/GameError.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "graphics/GraphicsFixture.h"
#include "platform/gpu/GpuFontRegistry.h"

using namespace tulvane;

namespace {

// Two regions side by side that fit a 64 x 16 image: the button covers x 0 to 32 and the icon x 32
// to 48.
const char* const kAtlasXml = R"(<TextureAtlas imagePath="menu.png">
  <SubTexture name="button" x="0" y="0" width="32" height="16"/>
  <SubTexture name="icon" x="32" y="0" width="16" height="16"/>
</TextureAtlas>)";

// Builds the smallest description these tests need: one page and one glyph, character 65. Only the
// face and the size vary, since those are what the font lookup goes by.
std::string FontXml(const std::string& face, int size) {
    return R"(<font><info face=")" + face + R"(" size=")" + std::to_string(size) +
           R"("/><common lineHeight="20" base="16" pages="1"/><pages><page id="0" file="f.png"/></pages>
    <chars><char id="65" x="0" y="0" width="8" height="12" xoffset="0" yoffset="2" xadvance="9" page="0"/></chars></font>)";
}

class AtlasManagerTest : public GraphicsTest {
protected:
    // The callback holds this fixture by pointer and appends each key it gets, so the vector shows
    // both how often and in which order loads finished.
    Callback recorder() {
        return Callback([this](std::string key) { calls.push_back(key); });
    }
    std::vector<std::string> calls;
};

TEST_F(AtlasManagerTest, BuiltOnceWhenBothFilesHaveArrivedInEitherOrder) {
    enum Order { ImageFirst, DescriptionFirst, BothStored };
    for (Order order : {ImageFirst, DescriptionFirst, BothStored}) {
        // Each order uses the same key and file names, so without these resets a later round could
        // pass on the atlas or texture left by the one before.
        AtlasManager::ResetForTests();
        TextureManager::ResetForTests();
        calls.clear();
        if (order == BothStored) {
            assets.putImage("menu.png", 64, 16);
            assets.putText("menu.xml", kAtlasXml);
        }
        // With both files stored the atlas is built within this call; otherwise it only registers
        // interest and waits for the deliveries below.
        AtlasManager::LoadTextureAtlas("menu", "menu.png", "menu.xml", recorder());
        if (order == BothStored) {
            EXPECT_EQ(calls, std::vector<std::string>{"menu"}) << "called back before returning";
        } else {
            const bool imageFirst = order == ImageFirst;
            if (imageFirst)
                assets.putImage("menu.png", 64, 16);
            else
                assets.putText("menu.xml", kAtlasXml);
            // One file alone must neither build the atlas nor call back, whichever of the two it
            // is.
            assets.deliver(imageFirst ? "menu.png" : "menu.xml");
            EXPECT_TRUE(calls.empty()) << order;
            EXPECT_EQ(AtlasManager::GetTextureAtlas("menu"), nullptr);
            if (imageFirst)
                assets.putText("menu.xml", kAtlasXml);
            else
                assets.putImage("menu.png", 64, 16);
            assets.deliver(imageFirst ? "menu.xml" : "menu.png");
            EXPECT_EQ(calls, std::vector<std::string>{"menu"}) << order;
        }
        auto atlas = AtlasManager::GetTextureAtlas("menu");
        ASSERT_NE(atlas, nullptr) << order;
        // The second region is looked up to show that the whole description was read; its width of
        // 16 comes straight from the XML.
        ASSERT_NE(atlas->region("icon"), nullptr);
        EXPECT_EQ(atlas->region("icon")->width(), 16);
        // The image's texture is the texture registry's; both files left the source.
        EXPECT_EQ(atlas->texture(), TextureManager::GetTexture("menu.png"));
        EXPECT_TRUE(assets.wasDropped("menu.xml"));
        EXPECT_TRUE(assets.wasDropped("menu.png"));
    }
    EXPECT_EQ(assets.urls.front(), "menu.png") << "each file under its own path";
}

// The description is a good one, so the image's width of 4096 is the only reason for the failure.
// Nothing may be filed under the key or the image path, and the log must name the real size with
// no word of scaling.
TEST_F(AtlasManagerTest, AnImageOverTheCapIsAnErrorNotAScaledAtlas) {
    reportErrorsQuietly();
    assets.putImage("huge.png", 4096, 64);
    assets.putText("huge.xml", kAtlasXml);
    AtlasManager::LoadTextureAtlas("huge", "huge.png", "huge.xml", recorder());
    EXPECT_EQ(calls, std::vector<std::string>{"huge"}) << "the loading that waits goes on";
    EXPECT_EQ(AtlasManager::GetTextureAtlas("huge"), nullptr);
    EXPECT_FALSE(TextureManager::HasTexture("huge.png"));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_TRUE(wasLogged("too large (4096,64)"));
    EXPECT_FALSE(wasLogged("Scaling down"));
    EXPECT_FALSE(platform.diagnostics.contains("Scaling down"));
}

// The image is fine and the XML breaks off inside an attribute, which leaves the description as
// the sole cause. The waiting code still gets its one callback, and the log names both the atlas
// and the file.
TEST_F(AtlasManagerTest, ADescriptionThatDoesNotParseIsAnError) {
    reportErrorsQuietly();
    assets.putImage("menu.png", 64, 16);
    assets.putText("menu.xml", "<TextureAtlas><SubTexture name=");
    AtlasManager::LoadTextureAtlas("menu", "menu.png", "menu.xml", recorder());
    EXPECT_EQ(calls, std::vector<std::string>{"menu"});
    EXPECT_EQ(AtlasManager::GetTextureAtlas("menu"), nullptr);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_TRUE(wasLogged("Texture atlas menu not built from menu.xml"));
}

TEST_F(AtlasManagerTest, AddReplacesWithoutReleasingAndRemoveReleases) {
    assets.putImage("one.png", 64, 16);
    assets.putImage("two.png", 64, 16);
    assets.putText("one.xml", kAtlasXml);
    assets.putText("two.xml", kAtlasXml);
    AtlasManager::LoadTextureAtlas("first", "one.png", "one.xml");
    AtlasManager::LoadTextureAtlas("second", "two.png", "two.xml");
    auto first = AtlasManager::GetTextureAtlas("first");
    auto second = AtlasManager::GetTextureAtlas("second");
    // From here the second atlas is filed under both keys. The first atlas drops out of the
    // registry with its texture intact, so code that still holds it can go on drawing.
    AtlasManager::AddTextureAtlas("first", second);
    EXPECT_EQ(AtlasManager::GetTextureAtlas("first"), second);
    EXPECT_FALSE(first->texture()->isReleased());

    AtlasManager::RemoveTextureAtlas("second");
    EXPECT_EQ(AtlasManager::GetTextureAtlas("second"), nullptr);
    // Removing one key releases the texture, although the same atlas was also filed under the
    // other key.
    EXPECT_TRUE(second->texture()->isReleased());
    EXPECT_FALSE(TextureManager::HasTexture("two.png")) << "released with its atlas";
    // A key that was never filed must be accepted without an error.
    AtlasManager::RemoveTextureAtlas("never");
}

// In developer mode an error report throws; the load that waits must still go on.
TEST_F(AtlasManagerTest, InDeveloperModeABadAtlasOrFontStillCallsBack) {
    // Each row breaks just one thing, the image width or the description, so a failure points to a
    // single cause.
    struct Case {
        const char* what;
        bool font;
        int imageWidth;
        const char* description;  // null: a good one
        bool delivered;           // the files arrive later instead of being stored
    };
    const Case cases[] = {
        {"atlas over the cap", false, 4096, nullptr, false},
        {"atlas description that does not parse", false, 64, "<TextureAtlas><Sub", false},
        {"atlas over the cap, arriving later", false, 4096, nullptr, true},
        {"font over the cap", true, 4096, nullptr, false},
        {"font description that does not parse", true, 32, "<font><info", false},
    };
    // With this set, reporting an error throws GameError, so the callback has to run even though
    // the report leaves the load by an exception.
    ErrorManager::Get().setDevMode(true);
    for (const auto& c : cases) {
        calls.clear();
        // Files and textures of the last row go, so that only this row's files can satisfy the
        // load.
        assets.stored.clear();
        TextureManager::ResetForTests();
        // The row's index makes the key unique, as in atlas0 or font3, so a result filed by
        // another row cannot be mistaken for this one.
        const std::string key = std::string(c.font ? "font" : "atlas") + std::to_string(&c - cases);
        const std::string img = key + ".png", xml = key + ".xml";
        auto put = [&] {
            assets.putImage(img, c.imageWidth, 16);
            assets.putText(xml, c.description ? c.description
                                : c.font      ? FontXml("Face", 24)
                                              : kAtlasXml);
        };
        if (!c.delivered) put();
        // Loading and late delivery share one lambda because the throw comes from a different
        // place in each case: from the load call when the files are stored, from a delivery when
        // they arrive later.
        auto load = [&] {
            if (c.font)
                FontManager::LoadBitmapFont(key, img, xml, recorder());
            else
                AtlasManager::LoadTextureAtlas(key, img, xml, recorder());
            if (c.delivered) {
                put();
                assets.deliver(img);
                assets.deliver(xml);
            }
        };
        EXPECT_THROW(load(), GameError) << c.what;
        EXPECT_EQ(calls, std::vector<std::string>{key}) << c.what;
        // Both registries are checked for every row, though a row loads into only one of them;
        // neither may hold a half-built result.
        EXPECT_EQ(AtlasManager::GetTextureAtlas(key), nullptr) << c.what;
        EXPECT_EQ(platform::gpu::GpuFontRegistry::Find(key), nullptr) << c.what;
    }
}

TEST_F(AtlasManagerTest, FilesWaitForTheCallerToStartTheQueue) {
    AtlasManager::LoadTextureAtlas("menu", "menu.png", "menu.xml");
    FontManager::LoadBitmapFont("Gothic24", "g.png", "g.fnt");
    // Two loads of two files each make four requests, and each one must carry false for starting
    // the queue. The caller can thus gather many files before it begins.
    EXPECT_EQ(assets.starts, std::vector<bool>(4, false));
}

// Adds a font loader on top of the atlas fixture and shares its recorder, so font loads note their
// keys in the same list.
class FontManagerTest : public AtlasManagerTest {
protected:
    // Both files are stored before the load, so the font is registered and the callback has run by
    // the time this returns. The key also names the files, as in Gothic24.png and Gothic24.fnt.
    void load(const std::string& key, const std::string& face, int size) {
        assets.putImage(key + ".png", 32, 32);
        assets.putText(key + ".fnt", FontXml(face, size));
        FontManager::LoadBitmapFont(key, key + ".png", key + ".fnt", recorder());
    }
};

TEST_F(FontManagerTest, OnlyAnExactSizeGivesAFont) {
    load("Gothic24", "Gothic", 24);
    load("Gothic36", "Gothic", 36);
    load("Gothic14", "Gothic", 14);
    EXPECT_EQ(calls, (std::vector<std::string>{"Gothic24", "Gothic36", "Gothic14"}));
    std::vector<double> sizes;
    // The fonts were loaded as 24, 36, 14, so the expected order shows sorting by size and not by
    // arrival.
    for (const auto& record : FontManager::FontsOf("Gothic")) sizes.push_back(record.font->size());
    EXPECT_EQ(sizes, (std::vector<double>{36, 24, 14})) << "largest first";

    struct Case {
        const char* face;
        double size;
        const char* expected;
    };
    // A size without an exact match gives back the face name itself instead of the nearest font:
    // 20 and 23.5 both give Gothic although 24 is there. An unknown face comes back unchanged too.
    const Case cases[] = {
        {"Gothic", 24, "Gothic24"}, {"Gothic", 36, "Gothic36"}, {"Gothic", 14, "Gothic14"},
        {"Gothic", 20, "Gothic"},   {"Gothic", 23.5, "Gothic"}, {"Other", 24, "Other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontManager::GetBestFontName(c.face, c.size), c.expected) << c.face << c.size;
    // Text fields find it under its key.
    EXPECT_EQ(platform::gpu::GpuFontRegistry::Find("Gothic24"),
              FontManager::GetBestFont("Gothic", 24)->font);
}

TEST_F(FontManagerTest, OfTwoFontsOfOneSizeTheFirstAddedWinsAndAReloadReplaces) {
    load("GothicA", "Gothic", 24);
    load("GothicB", "Gothic", 24);
    // Two records share face and size, so the order of adding has to settle which is found.
    EXPECT_EQ(FontManager::GetBestFontName("Gothic", 24), "GothicA");
    TextureManager::DisposeTexture("GothicA.png");
    load("GothicA", "Gothic", 24);
    EXPECT_EQ(FontManager::FontsOf("Gothic").size(), 2u) << "loading a key again replaces it";
    // The reloaded GothicA now stands behind GothicB. Replacing a record therefore does not keep
    // its old place, and a reload can change which of two equal fonts is found.
    EXPECT_EQ(FontManager::GetBestFontName("Gothic", 24), "GothicB");
}

TEST_F(FontManagerTest, AFontImageOverTheCapIsAnError) {
    reportErrorsQuietly();
    // At 2049 the width already counts as over the cap, while the height of 16 is harmless, so one
    // side alone is enough to refuse the image.
    assets.putImage("big.png", 2049, 16);
    assets.putText("big.fnt", FontXml("Big", 24));
    FontManager::LoadBitmapFont("Big24", "big.png", "big.fnt", recorder());
    EXPECT_EQ(calls, std::vector<std::string>{"Big24"});
    EXPECT_EQ(FontManager::GetBestFont("Big", 24), std::nullopt);
    EXPECT_EQ(platform::gpu::GpuFontRegistry::Find("Big24"), nullptr);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
}

TEST_F(FontManagerTest, AnEmbeddedFontIsNotFiledAsATexture) {
    platform::gpu::GpuBitmap image(32, 32);
    EXPECT_TRUE(FontManager::LoadEmbededBitmapFont("Embedded12", image, FontXml("Embedded", 12)));
    EXPECT_EQ(FontManager::GetBestFontName("Embedded", 12), "Embedded12");
    // The bitmap and the description are passed in directly, so the asset source must not be asked
    // for any file.
    EXPECT_TRUE(assets.requests.empty());
}

}  // namespace
