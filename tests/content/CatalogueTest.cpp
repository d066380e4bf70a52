// The catalogue's pictures drawn from their rows and layers, the characters the bitmap
// fonts take from the texts, and what the build put into the bundle for the sample
// content: a large image and a thumbnail of every product, a logo of every vendor, and
// every sound the game plays.
#include <gtest/gtest.h>

// libjpeg's header needs these before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "CatalogueMaker.h"
#include "ContentError.h"
#include "FontMaker.h"
#include "support/QuotedCalls.h"
#include "support/TempFolder.h"

using namespace tulvane;
using namespace tulvane::content;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing picture or sound shows up later
// as a failed size or width check.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Pixels lie row after row from the top, three bytes each with no padding. A width of 0 means
// nothing was decoded.
struct Jpeg {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::uint32_t at(int x, int y) const {
        // In a picture 512 wide, (20, 20) starts at byte (20 * 512 + 20) * 3 = 30780. The
        // coordinates are not checked, so callers must stay inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
    }
};

Jpeg Decode(const std::string& bytes) {
    Jpeg out;
    // Anything that does not start with the JPEG marker FF D8 returns the empty picture. The
    // standard libjpeg error handler ends the process on a fatal error, so a missing file has to
    // be caught here to remain an ordinary test failure.
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return out;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the decompressor is created, since creating it can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Must come after the header is read, which sets the default colour space, and before
    // decompression starts. It ensures the three bytes per pixel that the buffer is sized for.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // The library advances output_scanline with each row read, so it serves as both the loop
    // counter and the row's place in the buffer.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

// Near in every channel, as JPEG keeps flat colours.
bool Near(std::uint32_t a, std::uint32_t b) {
    // Compares blue, green and red in turn. Against 0xFF0000, 0xF40000 is near (11 apart in red)
    // and 0xF20000 is not (13 apart).
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    return true;
}

// Pictures are looked up by category and by tag, besides the logo. The blue square of cakeTall
// covers only 128 to 383 each way, so the red of cake stays visible around it.
const char* const kLayers = R"(package catalogue
picture logo 512 512
  fill #00FF00
  rect 0 0 512 512
picture cake 512 512
  fill #FF0000
  rect 0 0 512 512
picture cakeTall 512 512
  fill #0000FF
  rect 128 128 256 256
)";

// No picture is called cakeUnknown, and making the catalogue must still succeed. The second row
// has no tags, so it shows the category alone.
const char* const kItems = R"(<datalist>
  <data id="1" vendorId="7" category="cake" tags="cakeTall,cakeUnknown"/>
  <data id="2" vendorId="7" category="cake" tags=""/>
</datalist>)";

const char* const kVendors = R"(<datalist><data id="7" logo="logo.png"/></datalist>)";

// Each test gets a new folder with good rows already written, and may overwrite a file before
// calling make.
class Catalogue : public ::testing::Test {
protected:
    Catalogue() {
        Write(folder.path() / "items.xml", kItems);
        Write(folder.path() / "vendors.xml", kVendors);
    }
    bool make(const std::string& layers, std::string& error) {
        return CatalogueMaker::Make(layers, "layers.clips", (folder.path() / "items.xml").string(),
                                    (folder.path() / "vendors.xml").string(),
                                    (folder.path() / "out").string(), error);
    }
    tulvane::testing::TempFolder folder;
};

TEST_F(Catalogue, EveryProductGetsItsLayersInJpegFilesAndEveryVendorALogo) {
    std::string error;
    ASSERT_TRUE(make(kLayers, error)) << error;
    const fs::path items = folder.path() / "out/img/vendor/vendor7/items";
    const Jpeg large = Decode(Read(items / "7_1.jpg"));
    const Jpeg thumb = Decode(Read(items / "7_1_thumb.jpg"));
    ASSERT_EQ(large.width, 512);
    ASSERT_EQ(large.height, 512);
    ASSERT_EQ(thumb.width, 128);
    EXPECT_TRUE(Near(large.at(20, 20), 0xFF0000)) << "the category's layer";
    EXPECT_TRUE(Near(large.at(256, 256), 0x0000FF)) << "its tag's layer over it";
    // The thumbnail is a quarter of the size, so the blue square runs from 32 to 95 and (64, 64)
    // lies in its middle.
    EXPECT_TRUE(Near(thumb.at(64, 64), 0x0000FF));
    const Jpeg plain = Decode(Read(items / "7_2.jpg"));
    EXPECT_TRUE(Near(plain.at(256, 256), 0xFF0000)) << "no tags: the category alone";
    EXPECT_EQ(Decode(Read(items / "7_2_thumb.jpg")).width, 128);

    const std::string png = Read(folder.path() / "out/img/vendor/vendor7/logo.png");
    // Stops the test here if the file is missing or too short, as substr would throw on an empty
    // string. The letters PNG start at the second byte of the signature.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Catalogue, AFaultNamesItsFileAndWritesNothingOutside) {
    std::string error;
    // These layers have the category's picture but no logo. The next call has it the other way
    // round, so each error can be tied to one missing picture.
    EXPECT_FALSE(make("package catalogue\npicture cake 512 512\n  fill #FF0000\n", error));
    EXPECT_NE(error.find("\"logo\""), std::string::npos) << error;
    EXPECT_FALSE(make("package catalogue\npicture logo 512 512\n", error));
    EXPECT_NE(error.find("category \"cake\""), std::string::npos) << error;
    // Replaces the fixture's rows while the layers stay good, so the refusal can only come from
    // the vendor id.
    Write(folder.path() / "items.xml",
          R"(<datalist><data id="1" vendorId="../../x" category="cake"/></datalist>)");
    EXPECT_FALSE(make(kLayers, error));
    EXPECT_NE(error.find("items.xml"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder.path() / "x")) << "no way out of the folder";
}

TEST(FontTexts, TheCharactersBeyondAsciiOfShownTextsOnceInOrder) {
    const std::string xml =
        "<strings><!-- \xC3\xB8 in a comment --><a t=\"Caf\xC3\xA9\">\xE2\x80\xA6 \xC2\xB6</a>"
        "<b t=\"\xC3\xA9\"/></strings>";
    // The result is in code point order, not text order: U+00B6, U+00E9, U+2026, although the
    // ellipsis comes before the pilcrow in the element's text. The é appears in two attributes but
    // is given once, and the ø in the comment is left out.
    EXPECT_EQ(FontMaker::TextCharacters(xml, "strings.xml"), "\xC2\xB6\xC3\xA9\xE2\x80\xA6");
    const std::string source =
        "package p # \xC3\xBC\nsymbol S\n  part t field 10 10\n"
        "    string \"na\xC3\xAFve\"\n";
    // Only the quoted string counts; the ü after the # is a comment.
    EXPECT_EQ(FontMaker::TextCharacters(source, "ui.clips"), "\xC3\xAF");
    EXPECT_THROW(FontMaker::TextCharacters("<a>", "broken.xml"), ContentError);
}

// ---- the sample content, as the build put it into the bundle ----

TEST(SampleBundle, EveryProductHasBothPicturesAndEveryVendorItsLogo) {
    const fs::path data = TULVANE_CONTENT_DATA_DIR;
    const fs::path vendor = fs::path(TULVANE_BUNDLE_ASSET_DIR) / "img" / "vendor";
    pugi::xml_document items, vendors;
    ASSERT_TRUE(items.load_file((data / "xml/items.xml").c_str()));
    ASSERT_TRUE(vendors.load_file((data / "xml/vendors.xml").c_str()));
    int products = 0;
    for (const auto row : items.child("datalist").children("data")) {
        const std::string v = row.attribute("vendorId").value(), id = row.attribute("id").value();
        // Vendor 7 and product 1 give img/vendor/vendor7/items/7_1, to which the picture endings
        // are added.
        const fs::path stem = vendor / ("vendor" + v) / "items" / (v + "_" + id);
        SCOPED_TRACE(stem.string());
        // A missing picture decodes to width 0, so it fails this check and the loop goes on to the
        // next product.
        EXPECT_EQ(Decode(Read(stem.string() + ".jpg")).width, 512);
        EXPECT_EQ(Decode(Read(stem.string() + "_thumb.jpg")).width, 128);
        ++products;
    }
    // An empty or misread list would let the loop pass without checking a picture.
    EXPECT_GT(products, 40);
    for (const auto row : vendors.child("datalist").children("data"))
        EXPECT_TRUE(fs::exists(vendor / ("vendor" + std::string(row.attribute("id").value())) /
                               row.attribute("logo").value()))
            << row.attribute("id").value();
}

// Every sound the game plays by id (through the sound manager's play and music calls)
// is a row of the sounds file whose file the build made: a short RIFF wave.
TEST(SampleBundle, EverySoundTheCodePlaysIsListedAndMade) {
    // These two are checked whatever the scan of the sources finds. The set keeps an id that is
    // played in several places from being checked twice.
    std::set<std::string> played = {"sfxClick", "music"};
    for (const auto& entry : fs::recursive_directory_iterator(TULVANE_SOURCE_DIR "/src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        const std::string text = Read(entry.path());
        for (const char* lead : {"playSoundById(", "startMusic("})
            for (const auto& id : tulvane::testing::QuotedAfter(text, lead)) played.insert(id);
    }
    pugi::xml_document sounds;
    ASSERT_TRUE(sounds.load_file((fs::path(TULVANE_CONTENT_DATA_DIR) / "xml/sounds.xml").c_str()));
    for (const std::string& id : played) {
        SCOPED_TRACE(id);
        const auto row = sounds.child("datalist").find_child_by_attribute("data", "id", id.c_str());
        // Ends the whole test at the first id without a row, since the url below would be read
        // from an empty node.
        ASSERT_TRUE(row) << "no row in the sounds file";
        const std::string wave =
            Read(fs::path(TULVANE_BUNDLE_ASSET_DIR) / row.attribute("url").value());
        // A plain wave header takes 44 bytes, so a larger file has something after it. This also
        // keeps the substr calls below within the text.
        ASSERT_GT(wave.size(), 44u) << row.attribute("url").value();
        EXPECT_EQ(wave.substr(0, 4), "RIFF");
        // The four bytes between RIFF and WAVE hold the chunk size, so they are not compared.
        EXPECT_EQ(wave.substr(8, 4), "WAVE");
        // The bound is 2 MiB, 2097152 bytes.
        EXPECT_LT(wave.size(), 2u << 20) << "small";
    }
}

}  // namespace
