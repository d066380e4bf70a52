// The content tool on small sources: a good one becomes a package folder with clip data,
// layout fields, atlases and pictures, byte for byte the same on every build; each kind
// of fault gives one error naming the file, the line and the symbol, and no package; a
// page plan keeps what a screen shows, font pages included, on one atlas page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ContentError.h"
#include "ContentTool.h"
#include "PagePlan.h"
#include "SourceBuilder.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "orvex/clipdata/ClipDataReader.h"
#include "platform/display/PixelData.h"
#include "platform/display/TimelineClip.h"
#include "support/TempFolder.h"

using namespace tulvane;
using namespace tulvane::content;

namespace {

const char* const kGood = R"(package test_stf fps 12
picture logo 20 10 ship
  fill #123456
  rect 0 0 20 10

define Skin
  part - shape
    fill #FF0000
    rect 0 0 40 20

symbol Popup frames 10
  label popupIn 1
  label stopPopupIn 5
  part bg shape
    fill #FFFFFF
    rect 0 0 100 80
  part btnOk use Skin at 30 50
    prop isButton true
  part picLogo bitmap logo on 1-5
    key 1 x 0 y 0 tween
    key 5 x 40 y 0
  part txtTitle field 100 20 at 0 5
    font "DejaVu Sans"
    size 14
    color #333333
    align center
    string "Hello"
    filter glow blurX=4 color=16777215
)";

// Opens in binary so that the comparisons see the very bytes on disk. A file that cannot be opened
// reads as an empty string, so existence is checked separately.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ContentTool, BuildsAPackageFolderTheSameWayEveryTime) {
    tulvane::testing::TempFolder out;
    std::string error;
    ASSERT_TRUE(ContentTool::BuildSource(kGood, "good.clips", out.path().string(), error)) << error;
    // The folder keeps the full package name, test_stf, while the packed file next to it drops the
    // suffix and is test.stf.
    const auto folder = out / "test_stf";
    for (const char* file :
         {"Popup.xml", "Popup.fields", "test_stf-atlas0.xml", "test_stf-atlas0.png", "logo.png"})
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
    const std::string clip = Read(folder / "Popup.xml");
    const auto doc = orvex::ClipDataReader::Parse(clip);
    EXPECT_EQ(doc.frameRate, 12);
    EXPECT_EQ(doc.atlases, std::vector<std::string>{"test_stf-atlas0"});
    EXPECT_EQ(doc.objects[0].frames.size(), 10u);
    // The label stopPopupIn on frame 5 is what puts 5 among the stops; popupIn on frame 1 adds
    // none.
    EXPECT_EQ(doc.objects[0].scenes[0].stops, std::vector<int>{5});
    // Looked up by name, so the test does not depend on where the text field stands among the
    // objects.
    const auto title = std::find_if(doc.objects.begin(), doc.objects.end(),
                                    [](const auto& o) { return o.name == "txtTitle"; });
    ASSERT_NE(title, doc.objects.end());
    EXPECT_EQ(title->filters.size(), 1u);
    EXPECT_NE(Read(folder / "test_stf-atlas0.xml").find("imagePath=\"test_stf-atlas0\""),
              std::string::npos);
    const std::string fields = Read(folder / "Popup.fields");
    // A field line is the part's name behind "mc0_", then its class. The line break in the
    // searched text pins the end of the class name. btnOk, a use of Skin with isButton true, is
    // expected as a TapButton.
    EXPECT_NE(fields.find("mc0_btnOk tulvane::platform::controls::TapButton\n"), std::string::npos)
        << fields;
    EXPECT_NE(fields.find("mc0_txtTitle tulvane::platform::gpu::GpuTextLabel\n"),
              std::string::npos);

    // The package the game loads holds the same documents and atlases.
    const std::string stf = Read(out / "test.stf");
    StfFileParser::Progress progress;
    const StfFileContents contents = StfFileParser::Parse(stf, progress);
    ASSERT_EQ(contents.symbols.size(), 1u);
    EXPECT_EQ(contents.symbols[0].name, "Popup");
    EXPECT_EQ(contents.symbols[0].document, clip);
    ASSERT_EQ(contents.atlases.size(), 1u);
    EXPECT_EQ(contents.atlases[0], Read(folder / "test_stf-atlas0.xml"));
    ASSERT_EQ(contents.images.size(), 1u);
    // The packed file gives an image as an offset and a length into its own bytes, so the cut
    // piece must equal the PNG in the folder.
    EXPECT_EQ(stf.substr(contents.images[0].offset, contents.images[0].length),
              Read(folder / "test_stf-atlas0.png"));

    // The second build goes into a fresh folder, so nothing written by the first can make the two
    // agree.
    tulvane::testing::TempFolder again;
    ASSERT_TRUE(ContentTool::BuildSource(kGood, "good.clips", again.path().string(), error));
    for (const char* file : {"Popup.xml", "test_stf-atlas0.xml", "test_stf-atlas0.png"})
        EXPECT_EQ(Read(folder / file), Read(again / "test_stf" / file)) << file;
    EXPECT_EQ(stf, Read(again / "test.stf"));
}

TEST(ContentTool, TweensMoveBetweenKeyFrames) {
    const ContentPackage package = SourceBuilder::Build(kGood, "good.clips");
    auto& root = static_cast<platform::display::TimelineClip&>(*package.symbols[0].clip);
    root.gotoAndStop(3);
    auto logo = root.childByName("picLogo");
    ASSERT_NE(logo, nullptr);
    // The keys put x at 0 on frame 1 and at 40 on frame 5. Frame 3 is two of the four steps
    // between them, so x is 40 * 2 / 4 = 20.
    EXPECT_DOUBLE_EQ(logo->x(), 20);
    root.gotoAndStop(6);
    // The part is placed "on 1-5", so on frame 6 the clip has no such child.
    EXPECT_EQ(root.childByName("picLogo"), nullptr);
}

// Replaces only the first occurrence. Text that kGood does not hold throws, which fails the test;
// otherwise an outdated table row would quietly build the good source.
std::string With(const std::string& from, const std::string& to) {
    std::string text = kGood;
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::invalid_argument(from);
    return text.replace(at, from.size(), to);
}

TEST(ContentTool, EachFaultGivesOneErrorWithItsPlaceAndNoPackage) {
    // The whole error text is compared, so each row holds the complete message with file, line and
    // symbol.
    struct Fault {
        const char* what;
        std::string source;
        const char* error;
    };
    const Fault faults[] = {
        {"unknown part kind", With("part bg shape", "part bg blob"),
         "bad.clips:14: symbol Popup: unknown part kind \"blob\""},
        {"a label twice", With("label stopPopupIn 5", "label popupIn 5"),
         "bad.clips:13: symbol Popup: label \"popupIn\" twice"},
        {"a frame beyond the end", With("on 1-5", "on 1-11"),
         "bad.clips:19: symbol Popup: frame 11 is beyond the end (10 frames)"},
        {"a label beyond the end", With("label stopPopupIn 5", "label stopPopupIn 12"),
         "bad.clips:13: symbol Popup: frame 12 is beyond the end of scene \"Scene 1\" (10 frames)"},
        {"a key beyond the part", With("key 5 x 40", "key 7 x 40"),
         "bad.clips:21: symbol Popup: frame 7 is beyond the part's frames 1-5"},
        {"a missing bitmap", With("bitmap logo", "bitmap lgoo"),
         "bad.clips:19: symbol Popup: missing bitmap \"lgoo\""},
        {"an unknown symbol", With("use Skin", "use Skni"),
         "bad.clips:17: symbol Popup: unknown symbol \"Skni\""},
        {"a name twice", With("part txtTitle", "part bg"),
         "bad.clips:22: symbol Popup: part \"bg\" twice on one frame"},
        {"a picture's path out of its folder", With("ship", "ship ../../x.png"),
         "bad.clips:2: \"..\" is no name: letters, digits, \"_\", \".\" and \"-\" only"},
        {"a picture too large for an atlas", With("rect 0 0 100 80", "rect 0 0 100 2100"),
         "bad.clips:11: symbol Popup: Bitmap is too large: mc0_bg is 104x2104 pixels"},
        {"a tile of two",
         With("part bg shape",
              "part bg tile\n    part - shape\n    part - shape\n  part bg2 shape"),
         "bad.clips:11: symbol Popup: Error, when tiling an image, you must only have one child, "
         "and it must be an Bitmap or a Shape"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        tulvane::testing::TempFolder out;
        std::string error;
        // A package of an earlier good build is taken away.
        ASSERT_TRUE(ContentTool::BuildSource(kGood, "bad.clips", out.path().string(), error));
        EXPECT_FALSE(ContentTool::BuildSource(f.source, "bad.clips", out.path().string(), error));
        EXPECT_EQ(error, f.error);
        EXPECT_FALSE(std::filesystem::exists(out / "test_stf"));
        EXPECT_FALSE(std::filesystem::exists(out / "test.stf"));
        // Stronger than the two checks before it: no other file may stay behind in the folder
        // either.
        EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    }
}

// Two symbols too large for one page together: plain packing puts the small one's
// picture on the second page and a small font page into the room left on the first.
const char* const kTwoPages = R"(package pages_stf
symbol Big
  part - shape
    fill #00FF00
    rect 0 0 2000 1500

symbol Small
  part - shape
    fill #0000FF
    rect 0 0 1000 1000
  part txtName field 100 20
)";

// The atlas index of every picture a symbol's document shows.
std::vector<int> AtlasesOf(const std::filesystem::path& clipData) {
    std::vector<int> atlases;
    // Objects without a texture are skipped. Small's text field therefore adds nothing, and its
    // list holds one index, that of its shape.
    for (const auto& object : orvex::ClipDataReader::Parse(Read(clipData)).objects)
        if (object.texture) atlases.push_back(object.texture->atlas);
    return atlases;
}

TEST(ContentTool, APagePlanKeepsAScreenAndItsFontPagesOnOnePage) {
    tulvane::testing::TempFolder fonts, out;
    std::string png, error;
    ASSERT_TRUE(platform::display::PixelData(64, 32, true, 0xFFFFFFFF).encodePng(png, error));
    // The stream is a temporary, closed at the end of this statement, so the picture is complete
    // on disk before the plan is read.
    std::ofstream(fonts / "Face_20.png", std::ios::binary) << png;
    const PagePlan plan = PagePlan::Read("screen shop Small\n  fonts Face_20.png\n", "test.pages",
                                         fonts.path().string());
    ASSERT_TRUE(
        ContentTool::BuildSource(kTwoPages, "pages.clips", out.path().string(), error, &plan))
        << error;
    const auto folder = out / "pages_stf";
    const auto small = AtlasesOf(folder / "Small.xml");
    const auto big = AtlasesOf(folder / "Big.xml");
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(big.size(), 1u);
    // The two drawings need 3000 pixels side by side or 2500 stacked, so they end up on different
    // pages.
    EXPECT_NE(small[0], big[0]);
    // The atlas index is part of the page's file name: index 1 is pages_stf-atlas1.xml.
    const std::string page = Read(folder / ("pages_stf-atlas" + std::to_string(small[0]) + ".xml"));
    EXPECT_NE(page.find("name=\"Face_20.png\""), std::string::npos) << page;
    EXPECT_NE(page.find("width=\"64\" height=\"32\""), std::string::npos) << page;

    // A plan naming a symbol the package lacks is a fault of the plan, and no package.
    tulvane::testing::TempFolder none;
    const PagePlan wrong = PagePlan::Read("# the shop\nscreen shop Small Missing\n", "wrong.pages",
                                          fonts.path().string());
    EXPECT_FALSE(
        ContentTool::BuildSource(kTwoPages, "pages.clips", none.path().string(), error, &wrong));
    EXPECT_NE(error.find("wrong.pages:2"), std::string::npos) << error;
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(none / "pages_stf"));
}

// A package whose art goes onto another's pages: it carries no atlas of its own and its
// documents name the other's atlases.
const char* const kSharing = R"(package guest_stf
symbol Guest
  part - shape
    fill #FF00FF
    rect 0 0 200 300
)";

TEST(ContentTool, ASharingPackageDrawsFromTheFirstPackagesPages) {
    tulvane::testing::TempFolder fonts, out;
    // One screen names symbols of two packages, Small from the first and Guest from the second,
    // which is what asks for both on one page.
    const PagePlan plan =
        PagePlan::Read("screen shop Small Guest\n", "test.pages", fonts.path().string());
    std::string error;
    ASSERT_TRUE(ContentTool::BuildSharing({{kTwoPages, "pages.clips"}, {kSharing, "guest.clips"}},
                                          out.path().string(), error, &plan))
        << error;
    const auto guest = out / "guest_stf";
    const auto doc = orvex::ClipDataReader::Parse(Read(guest / "Guest.xml"));
    // Both pages of the first package are listed although Guest shows a single picture. The order
    // is that of the first package, so an index means the same page in both and can be compared
    // directly below.
    EXPECT_EQ(doc.atlases, (std::vector<std::string>{"pages_stf-atlas0", "pages_stf-atlas1"}));
    EXPECT_EQ(AtlasesOf(guest / "Guest.xml"), AtlasesOf(out / "pages_stf" / "Small.xml"));
    EXPECT_FALSE(std::filesystem::exists(guest / "guest_stf-atlas0.xml"));
    StfFileParser::Progress progress;
    const StfFileContents contents = StfFileParser::Parse(Read(out / "guest.stf"), progress);
    EXPECT_EQ(contents.symbols.size(), 1u);
    EXPECT_TRUE(contents.atlases.empty());
    EXPECT_TRUE(contents.images.empty());

    // A fault in the sharing source leaves neither package.
    EXPECT_FALSE(ContentTool::BuildSharing(
        {{kTwoPages, "pages.clips"},
         {"package guest_stf\nsymbol Guest\n  part - nothing\n", "guest.clips"}},
        out.path().string(), error, &plan));
    EXPECT_NE(error.find("guest.clips:3"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(out / "pages_stf"));
    EXPECT_FALSE(std::filesystem::exists(guest));
}

TEST(ContentTool, APagePlanNamesOnlyPagesOfTheFontFolder) {
    tulvane::testing::TempFolder fonts;
    // In turn: a path leading out of the folder, a picture the folder does not hold, a screen
    // without symbols, and an unknown word in place of "fonts".
    for (const char* plan :
         {"screen shop Small\n  fonts ../secret.png\n", "screen shop Small\n  fonts absent.png\n",
          "screen shop\n", "screen shop Small\n  pictures a.png\n"}) {
        SCOPED_TRACE(plan);
        // Reading a plan reports a fault by throwing, unlike BuildSource, which returns false and
        // fills in an error text.
        EXPECT_THROW(PagePlan::Read(plan, "test.pages", fonts.path().string()), ContentError);
    }
}

}  // namespace
