/*
 * Checks how clip documents are written and read: a flat list of objects that refer to each other
 * by their place in it, with timelines made of frames and scenes. A document with all kinds of
 * attributes goes through writer and reader in both encodings. Smaller ones fix what the delta
 * encoding leaves out, how single values are read, and which error a document gets that can't be
 * built. Some helpers build the model and others build XML text. Object indices count from 0,
 * frames from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/clipdata/ClipDataError.h"
#include "orvex/clipdata/ClipDataReader.h"
#include "orvex/clipdata/ClipDataWriter.h"

using namespace tulvane::orvex;
using tulvane::platform::gpu::GpuMatrix;

namespace {

using Encoding = ClipDocument::Encoding;

ClipObjectDef Object(ClipObjectType type, const std::string& name,
                     ClipKitType kit = ClipKitType::None) {
    ClipObjectDef o;
    o.type = type;
    o.kit = kit;
    o.name = name;
    // Only a derived default: "grp" becomes "mc0_grp". The root objects that need another name set
    // it afterwards.
    o.mappedName = "mc0_" + name;
    o.useMap = true;
    return o;
}

// The alpha comes last here so that it can be left out, while the struct wants it before the
// matrix.
ClipObjectDef::FrameChild At(int object, const std::string& name, GpuMatrix m, double alpha = 1) {
    return ClipObjectDef::FrameChild{object, name, alpha, m};
}

// One document with every type and subtype, and every attribute set away from its
// default. Frame values have at most 3 decimals, object matrices at most 5, so that
// they survive either encoding as they are.
ClipDocument EveryKind() {
    ClipDocument doc;
    doc.name = "EveryKind";
    doc.frameRate = 30;
    doc.atlases = {"pack-atlas0", "pack-atlas1"};
    auto& objects = doc.objects;

    ClipObjectDef root = Object(ClipObjectType::Timeline, "mc0");
    // Replaces the "mc0_mc0" that the helper made.
    root.mappedName = "mc0";
    // Objects 1 and 2 play on the root's timeline; 3 onwards hang off a sprite (2).
    root.frames = {
        {At(1, "mcInner", GpuMatrix{1, 0, 0, 1, 10, 20}),
         At(2, "grp", GpuMatrix{0.5, 0.25, -0.25, 0.5, 3.125, -4}, 0.5)},
        {},  // an empty frame
        {At(1, "mcInner", GpuMatrix{1, 0, 0, 1, 10, 20})},
        {At(2, "grp", GpuMatrix{0.5, 0.25, -0.25, 0.5, 3.125, -4}),
         At(1, "mcInner", GpuMatrix{2, 0, 0, 2, 11, 20}, 0.75)},
    };
    // The scenes cover 3 + 1 = 4 frames, exactly as many as the root has; the reader refuses
    // another sum. Stops and labels count from the start of their scene, so the 1 in "loop" is
    // frame 4 of the timeline.
    root.scenes = {{"intro", 3, {1, 3}, {{"in", 1}, {"stopIn", 3}}},
                   {"loop", 1, {1}, {{"idle", 1}, {"stopIdle", 1}}}};
    // An object's place in this list is the index that children and frames use. The numbers noted
    // behind the lines below follow from it, and an object put in between would shift the
    // references after it.
    objects.push_back(root);

    // A pixel mask needs frames and scenes just as a timeline does, hence the single scene of one
    // frame.
    ClipObjectDef inner = Object(ClipObjectType::PixelMask, "mcInner");
    inner.frames = {{At(3, "mcmask", GpuMatrix{})}};
    inner.scenes = {{"s", 1, {}, {}}};
    objects.push_back(inner);

    ClipObjectDef sprite = Object(ClipObjectType::Sprite, "grp");
    sprite.alpha = 0.4;
    // 0.00001 is the smallest step that five decimals can hold; one more decimal would be lost in
    // writing and the models would differ.
    sprite.transform = GpuMatrix{1.5, 0.00001, -0.12345, 0.75, 12.5, -7.25};
    // Places objects 4 to 16 under the sprite. An object may have one holder only, so these must
    // not appear in another list of children.
    for (int child = 4; child <= 16; ++child)
        sprite.children.push_back({child, "child" + std::to_string(child)});
    objects.push_back(sprite);

    ClipObjectDef mask = Object(ClipObjectType::Image, "mcmask");
    // Differs from the value the helper sets, so that both states of the flag are in the document.
    mask.useMap = false;
    mask.position = ClipObjectDef::Position{-3, 7};
    // The first number is an index into the two atlases named above; 1 is the last valid one.
    mask.texture = ClipObjectDef::Texture{1, "mcmask"};
    objects.push_back(mask);  // 3

    ClipObjectDef tiled = Object(ClipObjectType::TiledSprite, "tiles");
    objects.push_back(tiled);  // 4
    ClipObjectDef align = Object(ClipObjectType::AlignSprite, "TopCenterGroup");
    align.halign = "center";
    align.stagescale = "fit";
    objects.push_back(align);  // 5
    ClipObjectDef holder = Object(ClipObjectType::ImageHolder, "mcImage");
    holder.width = 120.5;
    holder.height = 80;
    objects.push_back(holder);  // 6
    ClipObjectDef quad = Object(ClipObjectType::Quad, "btnPlaceholder");
    // 0x00FF00 in decimal.
    quad.color = 65280;
    quad.width = 40;
    quad.height = 20;
    objects.push_back(quad);  // 7
    ClipObjectDef text = Object(ClipObjectType::TextField, "txtTitle");
    text.width = 200.25;
    text.height = 30;
    // Quotes, the ampersand and angle brackets have a meaning in XML, so they come back unchanged
    // only if the writer escapes them.
    text.text = "Say \"yes\" & <smile>";
    text.font = "Heading";
    text.size = 24;
    text.color = 0x336699;
    text.align = "center";
    text.filters = {"AKAB", "AKCD"};
    text.position = ClipObjectDef::Position{7, 17};
    objects.push_back(text);  // 8
    ClipObjectDef input = Object(ClipObjectType::Kit, "txtName", ClipKitType::TextInput);
    input.width = 100;
    input.height = 20;
    input.font = "Body";
    input.size = 12;
    objects.push_back(input);                                                         // 9
    objects.push_back(Object(ClipObjectType::Kit, "btnOk", ClipKitType::Button));     // 10
    objects.push_back(Object(ClipObjectType::Kit, "bar", ClipKitType::ProgressBar));  // 11
    objects.push_back(Object(ClipObjectType::Kit, "tabs", ClipKitType::TabBar));      // 12
    ClipObjectDef toggle = Object(ClipObjectType::Kit, "panel", ClipKitType::TogglePanel);
    toggle.direction = "down";
    toggle.stationaryToggle = true;
    objects.push_back(toggle);  // 13
    ClipObjectDef list = Object(ClipObjectType::Kit, "mcScrollList", ClipKitType::ScrollList);
    list.width = 300;
    list.height = 400.5;
    list.direction = "horizontal";
    list.panelClass = "ProductPanel";
    list.gap = 4;
    list.vgap = 2.5;
    list.paging = "false";
    objects.push_back(list);  // 14
    ClipObjectDef scroll = Object(ClipObjectType::Kit, "mcText", ClipKitType::ScrollText);
    scroll.width = 250;
    scroll.height = 100;
    scroll.direction = "vertical";
    scroll.barDisplayMode = "float";
    objects.push_back(scroll);  // 15
    ClipObjectDef nine = Object(ClipObjectType::Kit, "mcBg", ClipKitType::Scale9);
    nine.gridX = 8;
    nine.gridY = 8.5;
    nine.gridW = 16;
    nine.gridH = 12;
    // Object 17 hangs off this one and not off the sprite, whose children end at 16.
    nine.children = {{17, "bgImage"}};
    objects.push_back(nine);  // 16
    ClipObjectDef image = Object(ClipObjectType::Image, "img0");
    image.texture = ClipObjectDef::Texture{0, "img0"};
    // Mirrors the image along x and moves it back by 32: x becomes 32 - x. The position is set as
    // well, so the model must keep the two apart.
    image.transform = GpuMatrix{-1, 0, 0, 1, 32, 0};
    image.position = ClipObjectDef::Position{32, 0};
    objects.push_back(image);                                                             // 17
    // This object and the next are held by no other. The reader keeps them, as the comparison of
    // whole documents shows.
    objects.push_back(Object(ClipObjectType::Kit, "slider", ClipKitType::Slider));        // 18
    objects.push_back(Object(ClipObjectType::Kit, "pages", ClipKitType::PageIndicator));  // 19
    return doc;
}

TEST(ClipData, WritingAndReadingGivesTheSameModel) {
    const ClipDocument doc = EveryKind();
    for (Encoding encoding : {Encoding::Delta, Encoding::Full}) {
        const std::string written = ClipDataWriter::Write(doc, encoding);
        // The encoding is passed again because the same text means different values in the other
        // one.
        const ClipDocument read = ClipDataReader::Parse(written, encoding);
        // Compares the whole model, including the order of children on a frame: the root's fourth
        // frame lists object 2 before object 1.
        EXPECT_EQ(read, doc) << written;
        // Writing the read model again must give the same text, so repeated saving does not change
        // a document.
        EXPECT_EQ(ClipDataWriter::Write(read, encoding), written);
    }
}

TEST(ClipData, TheDeltaEncodingWritesOnlyWhatChanges) {
    ClipDocument doc;
    ClipObjectDef root = Object(ClipObjectType::Timeline, "mc0");
    const GpuMatrix moved{1, 0, 0, 1, 5, 0};
    // Object 1 keeps one matrix over frames 1, 2 and 4 (absent on 3); object 2 stays
    // at the identity; on frame 5 object 1 only moves down.
    root.frames = {{At(1, "a", moved), At(2, "b", GpuMatrix{})},
                   {At(1, "a", moved), At(2, "b", GpuMatrix{})},
                   {At(2, "b", GpuMatrix{})},
                   {At(1, "a", moved)},
                   {At(1, "a", GpuMatrix{1, 0, 0, 1, 5, 2.5})}};
    root.scenes = {{"s", 5, {}, {}}};
    // The two sprites are there so that the indices 1 and 2 used on the frames exist.
    doc.objects = {root, Object(ClipObjectType::Sprite, "a"), Object(ClipObjectType::Sprite, "b")};
    const std::string xml = ClipDataWriter::Write(doc);
    std::size_t transforms = 0;
    for (std::size_t at = xml.find("<transform"); at != std::string::npos;
         at = xml.find("<transform", at + 1))
        ++transforms;
    // One for object 1 on frame 1 and one for its move on frame 5. Its return on frame 4 writes
    // none, so the last matrix has to outlast the gap on frame 3. Object 2 writes none because the
    // identity is the starting value.
    EXPECT_EQ(transforms, 2u) << xml;
    // tx stands directly behind the tag name: the components before it still have their identity
    // values and are left out.
    EXPECT_NE(xml.find("<transform tx=\"5.000\""), std::string::npos) << xml;
    // On frame 5 tx is still 5, so only ty is written.
    EXPECT_NE(xml.find("<transform ty=\"2.500\""), std::string::npos) << xml;
    // What was left out must come back in full when read.
    EXPECT_EQ(ClipDataReader::Parse(xml).objects[0].frames, doc.objects[0].frames);
}

// A document as the exporter writes one, read by hand.
TEST(ClipData, ValueFormsAndFrameEncodingsAsRead) {
    const char* xml = R"(<clipData version="0.9" frameRate="24.0" name="Sym">
  <atlases><atlas atlasKey="k-atlas0"/></atlases>
  <objects>
    <object useMap="True" name="mc0" mappedName="mc0" type="timeline">
      <frames>
        <frame>
          <child object="1" name="a"><alpha>0.5</alpha><transform a="2" tx="1.5"/></child>
          <child object="2" name="b"><position tx="4" ty="-2"/></child>
        </frame>
        <frame><child object="1" name="a"><transform ty="3"/></child></frame>
      </frames>
      <scenes>
        <scene name="one" numFrames="1" stops="1"><label name="stopHere" frame="1"/></scene>
        <scene name="two" numFrames="1.9" stops=" 1 "/>
      </scenes>
    </object>
    <object name="a" type="textfield" width="10.7" size="11.9" color="16711680" text="hi"/>
    <object name="b" type="quad" width="-3.9"><transform a="1" d="1"/><position x="5" y="6"/></object>
  </objects>
</clipData>)";
    const ClipDocument doc = ClipDataReader::Parse(xml);
    EXPECT_EQ(doc.version, "0.9");
    EXPECT_EQ(doc.frameRate, 24);
    const ClipObjectDef& root = doc.objects[0];
    EXPECT_FALSE(root.useMap);  // only "true" sets a flag
    ASSERT_EQ(root.frames.size(), 2u);
    const auto& first = root.frames[0];
    EXPECT_DOUBLE_EQ(first[0].alpha, 0.5);
    // The frame gives only a and tx. In the delta encoding an object starts from the identity, so
    // d stays 1.
    EXPECT_EQ(first[0].matrix, (GpuMatrix{2, 0, 0, 1, 1.5, 0}));
    EXPECT_EQ(first[1].matrix, (GpuMatrix{1, 0, 0, 1, 4, -2}));            // a frame position
    EXPECT_EQ(root.frames[1][0].matrix, (GpuMatrix{2, 0, 0, 1, 1.5, 3}));  // carried on
    // Unlike the matrix, the alpha is not carried on: the first frame had 0.5, and without an
    // alpha element the second is back at 1.
    EXPECT_DOUBLE_EQ(root.frames[1][0].alpha, 1);
    EXPECT_EQ(root.scenes[1].numFrames, 1);  // cut
    EXPECT_EQ(root.scenes[0].stops, std::vector<int>{1});
    // The spaces around the number in " 1 " do not matter.
    EXPECT_EQ(root.scenes[1].stops, std::vector<int>{1});
    // The first scene has one frame, so stop 1 of the second scene is frame 2 of the timeline.
    EXPECT_EQ(root.timelineStopFrames(), (std::vector<int>{1, 2}));

    const ClipObjectDef& text = doc.objects[1];
    // A text field keeps the fraction of its size, while the quad below has its width cut to a
    // whole number.
    EXPECT_DOUBLE_EQ(text.width, 10.7);
    EXPECT_DOUBLE_EQ(text.size, 11.9);
    EXPECT_EQ(text.color, 0xFF0000u);
    EXPECT_EQ(text.text, "hi");
    EXPECT_EQ(text.align, "");
    // An attribute that is missing reads as an empty text and is no error.
    EXPECT_EQ(text.mappedName, "");
    EXPECT_EQ(text.placement(), GpuMatrix{});  // neither transform nor position
    const ClipObjectDef& quad = doc.objects[2];
    // -3.9 is cut towards zero; rounding down would give -4.
    EXPECT_EQ(quad.width, -3);
    EXPECT_EQ(quad.height, 0);
    // The matrix's missing components read as 0; the position is not used beside it.
    EXPECT_EQ(quad.placement(), (GpuMatrix{1, 0, 0, 1, 0, 0}));

    // The same frames read in the full encoding.
    const ClipDocument full = ClipDataReader::Parse(xml, Encoding::Full);
    // In the full encoding a missing component is 0 and not taken from the identity, so d is 0
    // here where the delta reading gave 1.
    EXPECT_EQ(full.objects[0].frames[0][0].matrix, (GpuMatrix{2, 0, 0, 0, 1.5, 0}));
    EXPECT_EQ(full.objects[0].frames[0][1].matrix, GpuMatrix{});  // position wants x and y
    // Nothing is carried over from the frame before: only the ty of 3 is left.
    EXPECT_EQ(full.objects[0].frames[1][0].matrix, (GpuMatrix{0, 0, 0, 0, 0, 3}));
}

TEST(ClipData, StopsOfLaterScenesMovePastTheScenesBefore) {
    ClipObjectDef timeline = Object(ClipObjectType::Timeline, "mc0");
    timeline.scenes = {{"a", 12, {1, 12}, {}}, {"b", 8, {5}, {}}};
    // The second scene begins after 12 frames, so its stop 5 becomes 12 + 5 = 17. The stops of the
    // first scene stay as they are.
    EXPECT_EQ(timeline.timelineStopFrames(), (std::vector<int>{1, 12, 17}));
    EXPECT_EQ(timeline.clipScenes()[1], (ClipScene{"b", {}, 8}));
}

// The atlases follow the objects here, while the document above has them first; the reader takes
// either order. It wants both elements, so an empty one is the default.
std::string Doc(const std::string& objects, const std::string& atlases = "<atlases/>") {
    return "<clipData><objects>" + objects + "</objects>" + atlases + "</clipData>";
}

std::string Timeline(const std::string& frames, const std::string& scenes) {
    return "<object type=\"timeline\"><frames>" + frames + "</frames><scenes>" + scenes +
           "</scenes></object>";
}

std::string Sprite(const std::string& children = "") {
    return "<object type=\"sprite\"><children>" + children + "</children></object>";
}

// The index is not checked, since several cases need one that is out of range.
std::string Child(int index) {
    return "<child object=\"" + std::to_string(index) + "\"/>";
}

const std::string kOneFrame = "<frame/>";
// Exactly as long as kOneFrame, so that the two together make a valid timeline and a case fails
// only for the fault it adds.
const std::string kOneScene = "<scene name=\"s\" numFrames=\"1\"/>";

struct Broken {
    const char* what;
    std::string xml;
    // A part of the message; the test looks for it anywhere in the text.
    const char* error;
};

TEST(ClipData, DocumentsThatCannotBeBuiltFailWithTheirFault) {
    // Some rows are built so that a simpler check would miss them. The negative scene adds up to 1
    // - 1 + 1 = 1, the right number of frames, so each scene must be checked by itself. "0x1"
    // would name an existing object if read as hexadecimal. In the pair that hold each other,
    // object 0 is not part of the cycle, so a search from the first object alone would not find
    // it.
    const std::vector<Broken> cases = {
        {"not XML", "<clipData><objects>", "clip data is not XML"},
        {"another root", "<symbol/>", "no clipData element"},
        {"no objects", "<clipData><atlases/></clipData>", "no objects element"},
        {"no atlases", "<clipData><objects/></clipData>", "no atlases element"},
        {"a timeline without frames",
         Doc("<object type=\"timeline\"><scenes>" + kOneScene + "</scenes></object>"),
         "no frames element in object 0"},
        {"a pixel mask without scenes",
         Doc("<object type=\"pixelmask\"><frames>" + kOneFrame + "</frames></object>"),
         "no scenes element in object 0"},
        {"an unknown type", Doc("<object type=\"banana\"/>"), "Unhandled object type: banana"},
        {"an unknown subtype", Doc("<object type=\"kit\" subtype=\"knob\"/>"),
         "Unhandled kit subtype: knob"},
        {"a child index past the end", Doc(Sprite(Child(2)) + Sprite()),
         "object index 2 out of range among children in object 0"},
        {"a negative child index", Doc(Sprite(Child(-1))), "object index -1 out of range"},
        {"a frame child past the end", Doc(Timeline("<frame>" + Child(7) + "</frame>", kOneScene)),
         "object index 7 out of range on frame 1 in object 0"},
        {"an index that is no number", Doc(Sprite("<child object=\"one\"/>")),
         "'one' is not a number (object) in object 0"},
        {"a hexadecimal index", Doc(Sprite("<child object=\"0x1\"/>") + Sprite()),
         "'0x1' is not a number"},
        {"an object that holds itself", Doc(Sprite(Child(0))),
         "objects hold each other in a cycle through object 0"},
        {"two objects that hold each other", Doc(Sprite() + Sprite(Child(2)) + Sprite(Child(1))),
         "objects hold each other in a cycle"},
        {"a timeline that shows its own holder",
         Doc(Sprite(Child(1)) + Timeline("<frame>" + Child(0) + "</frame>", kOneScene)),
         "objects hold each other in a cycle"},
        {"one object in two containers", Doc(Sprite(Child(2)) + Sprite(Child(2)) + Sprite()),
         "object 2 already placed by object 0 in object 1"},
        {"an object twice among the children", Doc(Sprite(Child(1) + Child(1)) + Sprite()),
         "object 1 twice among the children in object 0"},
        {"an object twice on one frame",
         Doc(Timeline("<frame>" + Child(1) + Child(1) + "</frame>", kOneScene) + Sprite()),
         "object 1 twice on frame 1 in object 0"},
        {"a timeline without any frame", Doc(Timeline("", "<scene numFrames=\"0\"/>")),
         "a timeline without frames in object 0"},
        {"scenes that cover too few frames", Doc(Timeline(kOneFrame + kOneFrame, kOneScene)),
         "scenes of 1 frames on a timeline of 2 in object 0"},
        {"scenes that cover too many frames", Doc(Timeline(kOneFrame, kOneScene + kOneScene)),
         "scenes of 2 frames on a timeline of 1"},
        {"a negative scene",
         Doc(Timeline(kOneFrame, kOneScene + "<scene name=\"x\" numFrames=\"-1\"/>" + kOneScene)),
         "scene 'x' with a negative frame count"},
        {"a label past its scene",
         Doc(Timeline(kOneFrame,
                      "<scene name=\"s\" numFrames=\"1\"><label name=\"in\" "
                      "frame=\"2\"/></scene>")),
         "label 'in' on frame 2 outside scene 's'"},
        {"stops that are no frames",
         Doc(Timeline(kOneFrame, "<scene name=\"s\" numFrames=\"1\" stops=\"1,x\"/>")),
         "'1,x' is not a list of frames (stops)"},
        {"an atlas index past the atlases",
         Doc("<object type=\"image\"><texture atlas=\"1\" region=\"r\"/></object>",
             "<atlases><atlas atlasKey=\"k\"/></atlases>"),
         "atlas index 1 out of range in object 0"},
        {"a frame rate that is no number",
         "<clipData frameRate=\"fast\"><objects/><atlases/></clipData>",
         "'fast' is not a number (frameRate) in clipData"},
    };
    for (const Broken& c : cases) {
        try {
            ClipDataReader::Parse(c.xml);
            // Reached only when the reader accepted the document. The failure is added without
            // ending the loop, so the other rows still run.
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const ClipDataError& e) {
            // The message is needed here, not just the fact of a throw, so the error is caught by
            // hand instead of with EXPECT_THROW.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(ClipData, DeepTreesAndDeepCyclesAreWalkedWithoutRecursion) {
    // Deep enough that a walk using one call per level would be likely to run out of stack.
    constexpr int kDepth = 100000;
    std::string chain;
    // Each sprite holds the next one and the last holds none: object 99999 gets no child, as index
    // 100000 would be out of range.
    for (int i = 0; i < kDepth; ++i) chain += Sprite(i + 1 < kDepth ? Child(i + 1) : "");
    EXPECT_EQ(ClipDataReader::Parse(Doc(chain)).objects.size(), static_cast<std::size_t>(kDepth));
    // The last one holds the first: a cycle through all of them.
    std::string cycle;
    // The remainder turns the last index back to the start: for i = 99999 it is 100000 % 100000 =
    // 0.
    for (int i = 0; i < kDepth; ++i) cycle += Sprite(Child((i + 1) % kDepth));
    // The cycle closes only at the very last object, so the search must go through the full depth
    // before it can report it.
    EXPECT_THROW(ClipDataReader::Parse(Doc(cycle)), ClipDataError);
}

}  // namespace
