// The exporter on small authored clips: naming, positions, types, scenes, texts and the
// captured pictures with their regions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvex/clipdata/ClipDataWriter.h"
#include "orvex/export/ClipExportError.h"
#include "orvex/export/ClipExporter.h"
#include "orvex/export/TextureList.h"
#include "orvex/vell/FilterParser.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelView.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextBox.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"
#include "platform/gpu/GpuPicture.h"

using namespace tulvane::orvex;
using namespace tulvane::platform::display;

namespace {

// The square is drawn from its local origin and then moved, so its own bounds start at (0, 0) and
// x and y act purely as placement. Names of the form "instance" plus a number are treated by the
// exporter as unnamed; other names are kept.
std::shared_ptr<VectorShape> Square(const std::string& name, double x, double y, double size,
                                    std::uint32_t rgb = 0xFF0000) {
    auto shape = std::make_shared<VectorShape>();
    shape->setName(name);
    shape->graphics().beginFill(rgb);
    shape->graphics().drawRect(0, 0, size, size);
    shape->setPosition(x, y);
    return shape;
}

// A one-frame timeline root holding the given children.
std::shared_ptr<TimelineClip> Root(const std::string& name,
                                   std::vector<std::shared_ptr<DisplayNode>> children) {
    auto clip = std::make_shared<TimelineClip>();
    clip->setName(name);
    TimelineClip::Frame frame;
    // The matrix and alpha are copied into the frame here. Moving a child afterwards does not
    // change a root already built, so a test that repositions a child has to build a new root.
    for (auto& c : children) frame.push_back({c, c->matrix(), c->alpha()});
    clip->setFrames({frame});
    return clip;
}

// The exporter keeps its counters and texture list in static state that stays open after Export(),
// which lets a test go on to pack atlases or look at the captured records. Ending or resetting
// that state is left to the test, and the destructor resets it whatever happened.
class ExporterTest : public ::testing::Test {
protected:
    ~ExporterTest() override { ClipExporter::ResetExport(); }
    // Both maps are filled by reference and are not cleared here, so a second run in one test adds
    // to the entries of the first.
    std::shared_ptr<ClipDocument> run(DisplayNode& clip, double scale = 1) {
        return ClipExporter::Export(clip, "Test", 24, kinds, names, true, scale);
    }
    ClipExporter::KindMap kinds;
    ClipExporter::NameMap names;
};

TEST_F(ExporterTest, NamesUnnamedObjectsByCounterAndMapsOnlyTheFirstClip) {
    auto inner = std::make_shared<DisplaySprite>();
    inner->setName("instance7");
    inner->addChild(Square("instance9", 0, 0, 4));
    auto button = std::make_shared<DisplaySprite>();
    button->setName("btnContinue");
    auto component = std::make_shared<DisplaySprite>();
    component->setName("__id3_");
    auto root = Root("instance1", {inner, button, component});
    const auto doc = run(*root);
    ASSERT_EQ(doc->objects.size(), 5u);
    struct Want {
        const char* name;
        const char* mapped;
        bool useMap;
        ClipObjectType type;
    };
    // Objects are written depth first, a parent before its children. Unnamed ones take a counter
    // of their prefix: the root is mc0, the inner sprite mc1, its shape img0, and "__id3_" becomes
    // cmp0. The mapped name chains the parents, as in mc0_mc1_img0. The unnamed root is mapped
    // while the unnamed sprite and shape below it are not; the named button and the component are.
    const Want want[] = {{"mc0", "mc0", true, ClipObjectType::Timeline},
                         {"mc1", "mc0_mc1", false, ClipObjectType::Sprite},
                         {"img0", "mc0_mc1_img0", false, ClipObjectType::Image},
                         {"btnContinue", "mc0_btnContinue", true, ClipObjectType::Sprite},
                         {"cmp0", "mc0_cmp0", true, ClipObjectType::Sprite}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->objects[i].name, want[i].name);
        EXPECT_EQ(doc->objects[i].mappedName, want[i].mapped);
        EXPECT_EQ(doc->objects[i].useMap, want[i].useMap);
        EXPECT_EQ(doc->objects[i].type, want[i].type);
    }
    EXPECT_EQ(names[button.get()], "mc0_btnContinue");
    EXPECT_EQ(kinds[root.get()], "tulvane::orvex::ConvertedClip");
    EXPECT_EQ(kinds[button.get()], "tulvane::orvex::ConvertedSprite");
    // An object whose useMap is false gets no entry in the kind map either.
    EXPECT_EQ(kinds.count(inner.get()), 0u);
}

TEST_F(ExporterTest, AShapeOnThreeFramesIsThreeImagesOnOneRegion) {
    auto shape = Square("instance2", 5, 5, 10);
    auto clip = std::make_shared<TimelineClip>();
    clip->setName("instance1");
    std::vector<TimelineClip::Frame> frames;
    // The shape stands at x = 5, 6 and 7 on the three frames. Its pixels stay the same, so the
    // three image objects can share one captured picture.
    for (int f = 0; f < 3; ++f)
        frames.push_back({{shape, DisplayMatrix::Translation(5 + f, 5), 1}});
    clip->setFrames(frames);
    auto doc = run(*clip);
    ASSERT_EQ(doc->objects.size(), 4u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(doc->objects[i].name, "img" + std::to_string(i - 1));
        EXPECT_EQ(doc->objects[i].type, ClipObjectType::Image);
    }
    std::vector<std::shared_ptr<PixelData>> bitmaps;
    std::vector<std::string> xmls;
    // The regions are read after packing, because ProcessAtlases() fills in the texture of the
    // objects in the document it exported. The returned key is the given prefix plus "-atlas0".
    const auto keys = ClipExporter::ProcessAtlases("pkg", bitmaps, xmls);
    ASSERT_EQ(keys, std::vector<std::string>{"pkg-atlas0"});
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(doc->objects[i].texture);
        EXPECT_EQ(doc->objects[i].texture->region, "img0");
    }
    // The first and the last match fall on the same place when the description lists a single
    // region for the three images.
    EXPECT_EQ(xmls[0].find("SubTexture"), xmls[0].rfind("SubTexture"));
    // The frames place each image at the shape's position on that frame.
    EXPECT_EQ(doc->objects[0].frames[2][0].object, 3);
    // Object 0 is the root and 1 to 3 are the images, so the third frame refers to object 3, at x
    // = 5 + 2 = 7.
    EXPECT_EQ(doc->objects[0].frames[2][0].matrix.tx, 7);
    // Completing the export ends its numbering, so the next run counts images from img0 again.
    ClipExporter::ExportComplete();
    auto again = run(*clip);
    EXPECT_EQ(again->objects[1].name, "img0");
}

TEST_F(ExporterTest, PositionsFollowOwnBoundsAndTextGutters) {
    auto shape = std::make_shared<VectorShape>();
    shape->setName("instance3");
    shape->graphics().beginFill(0x00FF00);
    // The drawing reaches from -10 to 10, so with the shape placed at (10, 10) its top left corner
    // falls on (0, 0) of the parent. The exported position is that corner and not the shape's
    // registration point, and a corner at zero is left out.
    shape->graphics().drawRect(-10, -10, 20, 20);
    shape->setPosition(10, 10);
    auto sprite = std::make_shared<DisplaySprite>();
    sprite->setName("grp");
    sprite->addChild(shape);
    auto atGutter = std::make_shared<TextBox>();
    atGutter->setName("txtA");
    atGutter->setPosition(3, 3);
    auto placed = std::make_shared<TextBox>();
    placed->setName("txtB");
    placed->setPosition(50, 20);
    auto root = Root("instance1", {sprite, atGutter, placed});
    const auto doc = run(*root);
    EXPECT_FALSE(doc->objects[2].position) << "shape at its bounds' corner";
    EXPECT_FALSE(doc->objects[3].position) << "text at (3, 3)";
    ASSERT_TRUE(doc->objects[4].position);
    // A text's position is given less a gutter of 3 pixels on both axes: 50 - 3 = 47 and 20 - 3 =
    // 17. A text at (3, 3) therefore comes out at zero and has no position.
    EXPECT_EQ(doc->objects[4].position->x, 47);
    EXPECT_EQ(doc->objects[4].position->y, 17);
    ClipExporter::ResetExport();
    // The root must be rebuilt after this move, since its frame still holds the matrix of the old
    // position.
    placed->setPosition(10, 20);
    root = Root("instance1", {sprite, atGutter, placed});
    const auto scaled = run(*root, 2);
    // The gutter comes off before the scale is applied: (10 - 3) * 2 = 14 and (20 - 3) * 2 = 34.
    EXPECT_EQ(scaled->objects[4].position->x, 14);
    EXPECT_EQ(scaled->objects[4].position->y, 34);
}

TEST_F(ExporterTest, TextsKeepTheirUtf8AndLoseBrokenBytes) {
    auto field = std::make_shared<TextBox>();
    field->setName("txt");
    field->setText("caf\xC3\xA9 \xC2\xA7 ok");
    auto root = Root("instance1", {field});
    const auto doc = run(*root);
    EXPECT_EQ(doc->objects[1].text, "caf\xC3\xA9 \xC2\xA7 ok");
    // The field sets no size of its own, so 12 is the default, unchanged at scale 1.
    EXPECT_EQ(doc->objects[1].size, 12);
    // Malformed bytes are dropped one sequence at a time and the text around them stays. C3 wants
    // a continuation byte but meets "(", so C3 goes and "(" remains; FF cannot occur in UTF-8; E0
    // 80 80 is an overlong form and goes whole. The literal is split after FF because a "c" right
    // behind it would be read as another hex digit of the escape.
    EXPECT_EQ(ClipExporter::SanitizeString("a\xC3(b\xFF"
                                           "c\xE0\x80\x80"),
              "a(bc");
}

TEST_F(ExporterTest, TextFiltersTravelAsRegisteredKindsOnly) {
    // The glow and drop shadow kinds must be registered before a text that carries them is
    // exported. The registrations are static, hence the ResetForTests() at the end.
    ClipExporter::Init();
    auto field = std::make_shared<TextBox>();
    field->setName("txt");
    field->setFilters({{"glow", {{"blurX", 4}, {"color", 0xFFFFFF}}}, {"dropShadow", {}}});
    auto root = Root("instance1", {field});
    const auto doc = run(*root);
    ASSERT_EQ(doc->objects[1].filters.size(), 2u);
    // The exported filters are encoded, so they are compared by decoding them again. The settings
    // keep the order in which they were given, blurX before color.
    const BitmapFilter glow = FilterParser::Decode(doc->objects[1].filters[0]);
    EXPECT_EQ(glow.kind, BitmapFilter::Kind::Glow);
    ASSERT_EQ(glow.settings.size(), 2u);
    EXPECT_EQ(glow.settings[0].name, "blurX");
    EXPECT_EQ(FilterParser::Decode(doc->objects[1].filters[1]).kind,
              BitmapFilter::Kind::DropShadow);
    ClipExporter::ResetExport();
    // A filter of an unregistered kind is not dropped silently: it stops the export with an error.
    field->setFilters({{"shader", {}}});
    root = Root("instance1", {field});
    EXPECT_THROW(run(*root), ClipExportError);
    FilterParser::ResetForTests();
}

TEST_F(ExporterTest, TileNeedsExactlyOnePictureChild) {
    auto pixels = std::make_shared<PixelData>(8, 8, true, 0xFF336699);
    auto tile = std::make_shared<DisplaySprite>();
    tile->setName("mcTile");
    // This property alone turns a plain sprite into a TiledSprite, in the document and in the kind
    // map.
    tile->setProperty("tile", true);
    tile->addChild(std::make_shared<PixelView>(pixels));
    auto root = Root("instance1", {tile});
    const auto doc = run(*root);
    EXPECT_EQ(doc->objects[1].type, ClipObjectType::TiledSprite);
    EXPECT_EQ(kinds[tile.get()], "tulvane::orvex::TiledSprite");
    ClipExporter::ResetExport();
    // The root holds the tile by shared pointer, so the second child is seen without building the
    // root again. Two pictures leave it open which one to repeat, and the export throws.
    tile->addChild(std::make_shared<PixelView>(pixels));
    try {
        run(*root);
        ADD_FAILURE() << "no error";
    } catch (const ClipExportError& e) {
        EXPECT_EQ(std::string(e.what()), ClipExporter::ERROR_TILE);
    }
}

// A group's own drawing lies under its children: it becomes an unnamed image that is
// the group's first child, placed at the corner of the drawing.
TEST_F(ExporterTest, AGroupsOwnDrawingIsAnImageUnderItsChildren) {
    auto box = std::make_shared<DisplaySprite>();
    box->setName("mcBox");
    box->setPosition(30, 40);
    box->graphics().beginFill(0xE9B44C);
    // The drawing starts at (-5, -4), which is the position the image must carry for the group's
    // own origin to stay where it was.
    box->graphics().drawRect(-5, -4, 20, 10);
    box->addChild(Square("mcMark", 2, 2, 4));
    auto tile = std::make_shared<DisplaySprite>();
    tile->setName("mcTile");
    tile->setProperty("tile", true);
    tile->graphics().beginFill(0x336699);
    tile->graphics().drawRect(0, 0, 8, 8);
    auto plain = std::make_shared<DisplaySprite>();
    plain->setName("mcPlain");
    auto root = Root("instance1", {box, tile, plain});
    const auto doc = run(*root);
    // The seven objects are the root, mcBox with its drawing and mcMark, mcTile with its drawing,
    // and mcPlain. That order gives the indices used below: 1 for the box, 4 for the tile and 6
    // for the plain group.
    ASSERT_EQ(doc->objects.size(), 7u);
    const ClipObjectDef& group = doc->objects[1];
    ASSERT_EQ(group.children.size(), 2u);
    // A child entry refers to its object by index into the document's flat object list.
    const ClipObjectDef& drawing = doc->objects[static_cast<std::size_t>(group.children[0].object)];
    EXPECT_EQ(drawing.type, ClipObjectType::Image);
    EXPECT_EQ(drawing.name, "img0");
    EXPECT_EQ(drawing.mappedName, "mc0_mcBox_img0");
    EXPECT_FALSE(drawing.useMap);
    // No authored object stands behind the drawing, so the child entry has an empty name, although
    // the image object itself is numbered img0.
    EXPECT_EQ(group.children[0].name, "");
    ASSERT_TRUE(drawing.position);
    EXPECT_EQ(drawing.position->x, -5);
    EXPECT_EQ(drawing.position->y, -4);
    EXPECT_EQ(doc->objects[static_cast<std::size_t>(group.children[1].object)].name, "mcMark");
    EXPECT_EQ(doc->objects[4].type, ClipObjectType::TiledSprite) << "its drawing is its one child";
    EXPECT_EQ(doc->objects[4].children.size(), 1u);
    EXPECT_TRUE(doc->objects[6].children.empty()) << "a group that draws nothing";
    EXPECT_EQ(kinds.count(box.get()), 1u);
    // The five mapped objects are the root, mcBox, mcMark, mcTile and mcPlain.
    EXPECT_EQ(names.size(), 5u) << "the drawings are not mapped";

    std::vector<std::shared_ptr<PixelData>> bitmaps;
    std::vector<std::string> xmls;
    // "drawing" is a reference into the document, which packing updates in place. That is why its
    // texture, checked next, is set although the document is not fetched again.
    ClipExporter::ProcessAtlases("pkg", bitmaps, xmls);
    ASSERT_TRUE(drawing.texture);
    EXPECT_NE(xmls[0].find("name=\"img0\" x=\""), std::string::npos);
    // The region has the 20 by 10 size of the drawing, without the margin that was captured around
    // it.
    EXPECT_NE(xmls[0].find("width=\"20\" height=\"10\""), std::string::npos) << xmls[0];

    // A tile may hold its own drawing or one child, not both.
    ClipExporter::ResetExport();
    tile->addChild(Square("instance4", 0, 0, 8));
    try {
        run(*Root("instance1", {tile}));
        ADD_FAILURE() << "no error";
    } catch (const ClipExportError& e) {
        EXPECT_EQ(std::string(e.what()), ClipExporter::ERROR_TILE);
    }
}

TEST_F(ExporterTest, ATimelinesOwnDrawingStandsUnderItsChildrenOnEveryFrame) {
    auto mark = std::make_shared<DisplaySprite>();
    mark->setName("mcMark");
    mark->addChild(Square("instance2", 0, 0, 4));
    auto clip = std::make_shared<TimelineClip>();
    clip->setName("instance1");
    clip->graphics().beginFill(0xF3D3E0);
    clip->graphics().drawRect(0, 0, 12, 12);
    // Both frames hold the same sprite with the same matrix, so a difference between them can come
    // from the timeline's own drawing alone.
    clip->setFrames({{{mark, mark->matrix(), 1}}, {{mark, mark->matrix(), 1}}});
    const auto doc = run(*clip);
    const auto& frames = doc->objects[0].frames;
    ASSERT_EQ(frames.size(), 2u);
    // Entries are ordered from the bottom up, so the timeline's drawing has to be entry 0 on both
    // frames, with the child above it.
    for (const auto& frame : frames) {
        ASSERT_EQ(frame.size(), 2u);
        EXPECT_EQ(doc->objects[static_cast<std::size_t>(frame[0].object)].type,
                  ClipObjectType::Image);
        EXPECT_EQ(frame[1].name, "mcMark");
    }
    EXPECT_NE(frames[0][0].object, frames[1][0].object) << "a shape is written on each frame";
    // A sprite keeps its one object across frames, unlike a shape, so its state is not split
    // between copies.
    EXPECT_EQ(frames[0][1].object, frames[1][1].object);
}

TEST_F(ExporterTest, ScenesCarryTheirLabelsAndStopFrames) {
    auto clip = std::make_shared<TimelineClip>();
    clip->setName("instance1");
    // Fifteen empty frames match the two scenes, 12 + 3. The frames are stored flat and the scenes
    // divide them by length.
    clip->setFrames(std::vector<TimelineClip::Frame>(15));
    clip->setScenes({TimelineScene{"intro", 12, {{"begin", 1}, {"stopHere", 12}}},
                     TimelineScene{"outro", 3, {}}});
    const auto doc = run(*clip);
    ASSERT_EQ(doc->objects[0].scenes.size(), 2u);
    EXPECT_EQ(doc->objects[0].scenes[0].labels.size(), 2u);
    // A stop comes from the label's name: "stopHere" on frame 12 makes frame 12 a stop, while
    // "begin" on frame 1 makes none. Both stay in the list of labels.
    EXPECT_EQ(doc->objects[0].scenes[0].stops, std::vector<int>{12});
    EXPECT_TRUE(doc->objects[0].scenes[1].stops.empty());
    EXPECT_EQ(doc->objects[0].frames.size(), 15u);
    const std::string xml = ClipDataWriter::Write(*doc);
    EXPECT_NE(xml.find("stops=\"12\""), std::string::npos);
}

TEST_F(ExporterTest, ControlFlagsChooseKitTypesInTheirOrder) {
    auto both = std::make_shared<DisplaySprite>();
    both->setName("btnBoth");
    // A flag may be the number 1.0, a boolean or the text "true", and all three count as set.
    both->setProperty("isButton", 1.0);
    both->setProperty("isProgressBar", true);
    auto list = std::make_shared<DisplaySprite>();
    list->setName("lstRows");
    list->setProperty("isScrollList", "true");
    list->setProperty("width", 200.0);
    list->setProperty("height", 80.0);
    list->setProperty("gap", 0.0);
    list->addChild(Square("instance5", 0, 0, 4));
    auto align = std::make_shared<DisplaySprite>();
    align->setName("TopGroup");
    align->setProperty("halign", std::string("left"));
    auto root = Root("instance1", {both, list, align});
    const auto doc = run(*root, 2);
    // With both flags set the button wins, since the control flags are tested in a fixed order and
    // the first match decides.
    EXPECT_EQ(doc->objects[1].kit, ClipKitType::Button);
    EXPECT_EQ(doc->objects[2].kit, ClipKitType::ScrollList);
    // The width comes from the property and is scaled, 200 * 2 = 400. The 4 pixel square inside
    // the list has no influence on it.
    EXPECT_EQ(doc->objects[2].width, 400);
    EXPECT_EQ(doc->objects[2].gap, 0);
    EXPECT_TRUE(doc->objects[2].children.empty()) << "a list is not walked into";
    // No control flag is set here: the halign property is enough to choose AlignSprite.
    EXPECT_EQ(doc->objects[3].type, ClipObjectType::AlignSprite);
    EXPECT_EQ(doc->objects[3].halign, "left");
    // The root and its three children make four objects. A fifth would be the square inside the
    // list.
    EXPECT_EQ(doc->objects.size(), 4u);
}

TEST_F(ExporterTest, AnUnknownKindOfObjectFailsTheExport) {
    // A direct subclass of DisplayNode matches none of the kinds that the exporter can write.
    class Odd : public DisplayNode {};
    auto odd = std::make_shared<Odd>();
    odd->setName("odd");
    auto root = Root("instance1", {odd});
    try {
        run(*root);
        ADD_FAILURE() << "no error";
    } catch (const ClipExportError& e) {
        // The check covers the fixed text and the space after it, leaving the rest of the message
        // free.
        EXPECT_EQ(std::string(e.what()).rfind(ClipExporter::ERROR_UNKNOWN_CLASS + " ", 0), 0u);
    }
}

TEST_F(ExporterTest, ASimpleButtonIsAGreenQuadOfNoSize) {
    // The four states are visible squares, so a state that was walked into would show up as an
    // extra object and as a captured record.
    auto button = std::make_shared<SimpleButton>(Square("u", 0, 0, 20), Square("o", 0, 0, 20),
                                                 Square("d", 0, 0, 20), Square("h", 0, 0, 20));
    button->setName("btnPlain");
    button->setPosition(12, 7);
    auto root = Root("instance1", {button});
    const auto doc = run(*root);
    ASSERT_EQ(doc->objects.size(), 2u) << "its states are not written";
    const ClipObjectDef& quad = doc->objects[1];
    EXPECT_EQ(quad.type, ClipObjectType::Quad);
    // 65280 is 0x00FF00, full green.
    EXPECT_EQ(quad.color, 65280u);
    EXPECT_EQ(quad.width, 0);
    EXPECT_EQ(quad.height, 0);
    EXPECT_EQ(quad.mappedName, "mc0_btnPlain");
    EXPECT_EQ(kinds[button.get()], "tulvane::platform::gpu::GpuQuad");
    // The list can still be read because the export stays open until it is reset or completed.
    EXPECT_EQ(ClipExporter::textureList()->records().size(), 0u) << "nothing captured";
}

// ---- the texture list ----

TEST(TextureList, CapturesWithABleedRingAndAnOuterTransparentRing) {
    TextureList list;
    auto shape = std::make_shared<VectorShape>();
    shape->graphics().beginFill(0x3366CC);
    shape->graphics().drawRect(0, 0, 10, 20);
    auto record = list.getBitmapInfoFromDisplayObject(*shape, "img0", 1);
    // Two pixels are added on every side, 10 + 4 = 14 and 20 + 4 = 24. The inner ring repeats the
    // edge colour, so that filtering at the border does not mix in transparency, and the outer
    // ring is empty.
    ASSERT_EQ(record->width(), 14);
    ASSERT_EQ(record->height(), 24);
    const PixelData& p = *record->_bitmapData;
    EXPECT_EQ(p.getPixel32(2, 2), 0xFF3366CCu);
    EXPECT_EQ(p.getPixel32(1, 5), 0xFF3366CCu) << "left bleed";
    EXPECT_EQ(p.getPixel32(12, 5), 0xFF3366CCu) << "right bleed";
    EXPECT_EQ(p.getPixel32(5, 1), 0xFF3366CCu) << "top bleed";
    EXPECT_EQ(p.getPixel32(5, 22), 0xFF3366CCu) << "bottom bleed";
    // The picture covers x 2 to 11 and y 2 to 21. The bleed ring lies at 1 and at 12 or 22, but
    // its four corners stay empty, because edges are repeated straight outwards and not
    // diagonally. The outer ring is at 0 and at 13 or 23.
    for (auto [x, y] :
         {std::pair{1, 1}, {12, 1}, {1, 22}, {12, 22}, {0, 5}, {13, 5}, {5, 0}, {5, 23}})
        EXPECT_EQ(p.getPixel32(x, y), 0u) << x << "," << y;

    std::vector<std::shared_ptr<PixelData>> bitmaps;
    std::vector<std::string> xmls;
    list.exportTextureAtlases(bitmaps, xmls);
    // The description names the picture without its margin: the capture sits at (0, 0) of the
    // atlas and the region starts 2 pixels in.
    EXPECT_NE(xmls[0].find("<SubTexture name=\"img0\" x=\"2\" y=\"2\" width=\"10\" height=\"20\""),
              std::string::npos)
        << xmls[0];
}

TEST(TextureList, EqualPixelsShareTheFirstRecordNamesStayOwnAndNothingGivesOneEmptyAtlas) {
    TextureList list;
    auto a = Square("a", 0, 0, 6, 0x00AA00);
    auto b = Square("b", 40, 40, 6, 0x00AA00);
    auto c = Square("c", 0, 0, 6, 0x00AA01);
    // Records are matched by pixels alone. The position (40, 40) and the name "b" make no
    // difference, and the second call returns the record of the first, which keeps the name "a".
    EXPECT_EQ(list.getBitmapInfoFromDisplayObject(*a, "a", 1),
              list.getBitmapInfoFromDisplayObject(*b, "b", 1));
    // One step of blue, 00 to 01, is already a different picture, so the match is exact and not by
    // tolerance.
    EXPECT_NE(list.getBitmapInfoFromDisplayObject(*c, "c", 1)->_name, "a");
    EXPECT_EQ(list.records().size(), 2u);
    // Two skins of one name drawn apart: each keeps a region name of its own, so that
    // neither object is given the other's picture.
    auto d = Square("up", 0, 0, 6, 0x0000AA);
    auto e = Square("up", 0, 0, 8, 0x0000AA);
    const auto first = list.getBitmapInfoFromDisplayObject(*d, "up", 1);
    const auto second = list.getBitmapInfoFromDisplayObject(*e, "up", 1);
    EXPECT_EQ(first->_name, "up");
    // The first record of a name keeps it plain, and the next one with other pixels gets "#2"
    // appended.
    EXPECT_EQ(second->_name, "up#2");

    TextureList empty;
    std::vector<std::shared_ptr<PixelData>> bitmaps;
    std::vector<std::string> xmls;
    // With no records there is still one bitmap and one description, so a caller can rely on index
    // 0. The bitmap is a single transparent pixel and the description lists no region.
    empty.exportTextureAtlases(bitmaps, xmls);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0]->width(), 1);
    EXPECT_EQ(bitmaps[0]->getPixel32(0, 0), 0u);
    EXPECT_EQ(xmls[0].find("SubTexture"), std::string::npos);
}

TEST(TextureList, AtlasesBuiltInMemoryGiveEveryPictureItsRegionWithTheMargin) {
    TextureList list;
    auto a = Square("a", 0, 0, 10, 0x336699);
    auto b = Square("b", 0, 0, 30, 0x993366);
    auto small = list.getBitmapInfoFromDisplayObject(*a, "a", 1);
    auto large = list.getBitmapInfoFromDisplayObject(*b, "b", 1);
    namespace gpu = tulvane::platform::gpu;
    auto old = gpu::GpuTexture::FromBitmap(gpu::GpuBitmap::FromStraightRgba(1, 1, {0, 0, 0, 0}));
    auto first = std::make_shared<gpu::GpuPicture>(old);
    auto second = std::make_shared<gpu::GpuPicture>();
    auto third = std::make_shared<gpu::GpuPicture>();
    // _imageList holds the pictures that wait for a record's region. One record may serve several,
    // and a picture may come with an older texture or with none.
    small->_imageList = {first, second};
    large->_imageList = {third};

    const auto atlases = list.createTextureAtlases();
    ASSERT_EQ(atlases.size(), 1u);
    EXPECT_EQ(atlases[0]->texture()->width(), 64) << "the widest picture is 34 pixels";
    EXPECT_EQ(atlases[0]->texture()->height(), 64);
    // The order is by size and not by capture, for "a" was captured first.
    EXPECT_EQ(atlases[0]->names(), (std::vector<std::string>{"b", "a"})) << "largest first";
    EXPECT_TRUE(old->isReleased()) << "the picture's texture before";
    // Pictures of both records must point into the one shared atlas texture and differ just in
    // their region.
    for (const auto& [picture, record] :
         {std::pair{first, small}, {second, small}, {third, large}}) {
        ASSERT_NE(picture->texture(), nullptr);
        EXPECT_EQ(picture->texture()->source(), atlases[0]->texture()->source());
        const auto& region = picture->texture()->region();
        EXPECT_EQ(region.x, record->_atlasX);
        EXPECT_EQ(region.y, record->_atlasY);
        // Here the region takes in the margin, 14 by 14 for the small picture, whereas the
        // exported description leaves it out.
        EXPECT_EQ(region.width, record->width()) << "margin included";
        EXPECT_EQ(region.height, record->height());
    }
    // The large picture takes x 0 to 33 of the first row, and the small one still fits beside it,
    // 34 + 14 = 48 within 64.
    EXPECT_EQ(small->_atlasX, 34) << "right of the large one";
    EXPECT_EQ(small->_atlasY, 0);
}

}  // namespace
