// An authored clip with two scenes, labels, a nested clip, a tiled sprite, a bitmap and
// a sprite with a drawing of its own goes through export, packing, a ".stf" package (written and
// read back: clip data text, atlas description, PNG bytes) and the importer; the GPU tree then
// draws, at chosen frames, what the authored clip itself draws on the runtime display list at the
// same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/stf/StfFileParser.h"
#include "framework/graphics/renderer/pexa/stf/StfFileWriter.h"
#include "orvex/ClipImporter.h"
#include "orvex/ClipWorld.h"
#include "orvex/clipdata/ClipDataWriter.h"
#include "orvex/export/ClipExporter.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/display/DisplaySprite.h"
#include "platform/display/PixelView.h"
#include "platform/display/TimelineClip.h"
#include "platform/display/VectorShape.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuPng.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::display;
using tulvane::platform::gpu::GpuRect;

namespace {

// The GPU surface and the authored picture share this size, so equal byte offsets in the two
// buffers mean the same pixel.
constexpr int kWidth = 96, kHeight = 64;
// Both sides start from this colour, and a pixel that still has it counts as not drawn. The clip's
// own colours must therefore differ from it.
constexpr std::uint32_t kClear = 0x203040;
// Blending half-opaque pixels rounds in 8 bits on either side.
constexpr int kTolerance = 2;

std::shared_ptr<VectorShape> Rect(std::string name, double w, double h, std::uint32_t rgb) {
    auto shape = std::make_shared<VectorShape>();
    shape->setName(std::move(name));
    shape->graphics().beginFill(rgb);
    shape->graphics().drawRect(0, 0, w, h);
    return shape;
}

std::shared_ptr<PixelData> Pattern(int w, int h) {
    auto p = std::make_shared<PixelData>(w, h, true, 0);
    // Each pixel gets a colour of its own, so a shifted, mirrored or wrongly cropped bitmap is
    // noticed. From y = 7 the product passes 255: 7 * 40 = 280 = 0x118 leaves 0x18 in green and
    // carries into the lowest bit of red. That bit is free because x * 20 is even, and x * 20
    // itself fits in 8 bits for the widths used here.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->setPixel32(
                x, y,
                0xFF000000u | std::uint32_t(x * 20) << 16 | std::uint32_t(y * 40) << 8 | 0x80u);
    return p;
}

// The nested clip is kept beside the root because the test puts it on a frame of its own, apart
// from the root's timeline.
struct Authored {
    std::shared_ptr<TimelineClip> root;
    std::shared_ptr<TimelineClip> blink;
};

// Frames 1-4 form the scene "intro" (labels "start" and "stopIntro"), 5-8 the scene
// "main" (label "loop"). A red square moves 4 px a frame, half opaque on frame 8; a
// nested two-frame clip shows a blue then a green dot; a tiled sprite holds a striped
// bitmap; a second bitmap comes in on the main scene; a card draws its own face under a
// mark it holds.
Authored MakeClip() {
    Authored a;
    auto square = Rect("instance2", 16, 16, 0xE04020);
    a.blink = std::make_shared<TimelineClip>();
    a.blink->setName("mcBlink");
    auto blue = Rect("instance3", 8, 8, 0x2060FF);
    auto green = Rect("instance4", 8, 8, 0x20C040);
    // The second dot also moves 2 pixels to the right, so a wrong frame shows in its place as well
    // as in its colour.
    a.blink->setFrames(
        {{{blue, DisplayMatrix{}, 1}}, {{green, DisplayMatrix::Translation(2, 0), 1}}});
    auto tiles = std::make_shared<DisplaySprite>();
    tiles->setName("mcTiles");
    tiles->setProperty("tile", true);
    tiles->addChild(std::make_shared<PixelView>(Pattern(12, 6)));
    auto picture = std::make_shared<PixelView>(Pattern(10, 10));
    picture->setName("picLate");
    auto card = std::make_shared<DisplaySprite>();
    card->setName("mcCard");
    card->graphics().beginFill(0xE9B44C);
    // The face starts at negative coordinates, which makes the export carry an offset for the
    // card's drawing; with that offset lost, the card would be drawn 2 pixels right and 1 down.
    card->graphics().drawRect(-2, -1, 20, 12);
    auto mark = Rect("instance5", 4, 4, 0x6B3A4E);
    mark->setPosition(2, 2);
    card->addChild(mark);

    a.root = std::make_shared<TimelineClip>();
    a.root->setName("instance1");
    std::vector<TimelineClip::Frame> frames;
    for (int f = 1; f <= 8; ++f) {
        TimelineClip::Frame frame;
        // The square goes from x = 4 on frame 1 to x = 32 on frame 8 and does not touch the other
        // parts on the way, which the count of drawn pixels relies on.
        frame.push_back({square, DisplayMatrix::Translation(4.0 * f, 8), f == 8 ? 0.5 : 1});
        frame.push_back({a.blink, DisplayMatrix::Translation(70, 10), 1});
        frame.push_back({tiles, DisplayMatrix::Translation(8, 48), 1});
        frame.push_back({card, DisplayMatrix::Translation(32, 35), 1});
        if (f >= 5) frame.push_back({picture, DisplayMatrix::Translation(60, 30), 1});
        frames.push_back(frame);
    }
    a.root->setFrames(frames);
    // Label frames count from 1 within their scene, so "loop" at 1 is frame 5 of the whole
    // timeline. The lengths 4 + 4 match the eight frames above.
    a.root->setScenes({TimelineScene{"intro", 4, {{"start", 1}, {"stopIntro", 4}}},
                       TimelineScene{"main", 4, {{"loop", 1}}}});
    return a;
}

// The canvas is opaque and filled with the stage's clear colour first, so half-opaque parts blend
// with the same background as on the GPU.
std::vector<std::uint8_t> DrawAuthored(const TimelineClip& root) {
    PixelData pixels(kWidth, kHeight, false, 0xFF000000u | kClear);
    pixels.draw(root, DisplayMatrix{}, nullptr, true);
    return pixels.toStraightRgba();
}

class RoundTrip : public ClipTest {
protected:
    ~RoundTrip() override { ClipExporter::ResetExport(); }

    // Counts the pixels in which red, green or blue differs by more than the tolerance; alpha is
    // not compared. The comparison ends with the shorter buffer.
    int mismatches(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                   const std::string& label, std::string& report) {
        int bad = 0;
        for (std::size_t i = 0; i < got.size() && i < want.size(); i += 4) {
            bool differs = false;
            for (int k = 0; k < 3; ++k)
                differs = differs || std::abs(int(got[i + k]) - int(want[i + k])) > kTolerance;
            // The counter rises for differing pixels alone, since the second test is skipped for
            // equal ones. It goes on counting past five, but just the first five are described in
            // the report.
            if (!differs || ++bad > 5) continue;
            char line[120];
            std::snprintf(line, sizeof line, " (%zu,%zu): got %02x%02x%02x want %02x%02x%02x",
                          i / 4 % kWidth, i / 4 / kWidth, got[i], got[i + 1], got[i + 2], want[i],
                          want[i + 1], want[i + 2]);
            report += line;
        }
        if (bad > 0) {
            // On a mismatch both pictures are saved in the temporary directory, named by the
            // shot's label, to be compared by eye. A failed write does not change the result.
            const auto dir = std::filesystem::temp_directory_path();
            std::string error;
            platform::PngCodec::WriteFile((dir / ("roundtrip-" + label + "-gpu.png")).string(),
                                          kWidth, kHeight, got, error);
            platform::PngCodec::WriteFile((dir / ("roundtrip-" + label + "-authored.png")).string(),
                                          kWidth, kHeight, want, error);
        }
        return bad;
    }
};

TEST_F(RoundTrip, ExportPackageAndImportDrawTheAuthoredFrames) {
    std::string error;
    // The surface comes before the renderer because the GL objects need a current context. A
    // machine without one skips the test instead of failing it.
    auto surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    auto renderer = platform::gpu::GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    platform::gpu::GpuRoot stage;
    stage.resize(kWidth, kHeight);
    stage.setClearColor(kClear);

    Authored authored = MakeClip();
    ClipExporter::KindMap kinds;
    ClipExporter::NameMap names;
    auto doc = ClipExporter::Export(*authored.root, "RoundTrip", 24, kinds, names);
    std::vector<std::shared_ptr<PixelData>> bitmaps;
    std::vector<std::string> xmls;
    // Packing comes before the document is written, so that the text contains the atlas keys and
    // the texture regions, and before ExportComplete(), which ends the export that owns the
    // captured pictures.
    doc->atlases = ClipExporter::ProcessAtlases("roundtrip", bitmaps, xmls);
    const std::string clipXml = ClipDataWriter::Write(*doc);
    ClipExporter::ExportComplete();
    ASSERT_EQ(doc->atlases.size(), 1u);
    // Through a package: written, read back, its image decoded.
    StfFileWriter::Package package;
    package.wrapDescriptions = true;
    package.symbols.push_back(clipXml);
    package.atlases.push_back(xmls[0]);
    std::string png;
    ASSERT_TRUE(bitmaps[0]->encodePng(png, error)) << error;
    package.images.push_back(png);
    // The parsed contents give the image as an offset and a length into this string, so it has to
    // stay alive and unchanged until the PNG is decoded.
    const std::string stf = StfFileWriter::Write(package);
    StfFileParser::Progress progress;
    const StfFileContents contents = StfFileParser::Parse(stf, progress);
    ASSERT_EQ(contents.symbols.size(), 1u);
    ASSERT_EQ(contents.images.size(), 1u);
    const auto decoded = platform::gpu::GpuPng::Decode(
        reinterpret_cast<const std::uint8_t*>(stf.data() + contents.images[0].offset),
        contents.images[0].length, error);
    auto atlas = platform::gpu::GpuAtlas::Parse(
        contents.atlases[0], platform::gpu::GpuTexture::FromBitmap(decoded), error);
    ASSERT_NE(atlas, nullptr) << error;
    // The atlas is registered under the key written in the document before the import, which finds
    // its textures through that key.
    AtlasManager::AddTextureAtlas(doc->atlases[0], atlas);

    ClipImporter::InstanceMap map;
    auto imported = ClipImporter::importFromXML(contents.symbols[0].document, &map, false);
    auto root = std::dynamic_pointer_cast<ConvertedClip>(imported);
    ASSERT_NE(root, nullptr);
    // The nested clip is looked up by its mapped name, the root's mc0 plus its own name.
    auto blink = std::dynamic_pointer_cast<ConvertedClip>(map["mc0_mcBlink"]);
    ASSERT_NE(blink, nullptr);
    stage.addChild(root);

    struct Shot {
        const char* scene;
        int frame;
        int blinkFrame;
    };
    // The shots cover the first and last frame of "intro", then frames 6 and 8 of the whole
    // timeline. Frame 8 has the half-opaque square, and the late bitmap is present in both "main"
    // shots.
    for (const Shot& shot :
         {Shot{"intro", 1, 1}, Shot{"intro", 4, 2}, Shot{"main", 2, 1}, Shot{"main", 4, 2}}) {
        const std::string label = std::string(shot.scene) + std::to_string(shot.frame);
        SCOPED_TRACE(label);
        authored.root->gotoAndStop(shot.frame, shot.scene);
        // The nested clip is placed explicitly in both trees, so the comparison does not depend on
        // how far it would have played by itself.
        authored.blink->gotoAndStop(shot.blinkFrame);
        root->seekAndStop(shot.frame, std::string_view(shot.scene));
        blink->seekAndStop(shot.blinkFrame);
        renderer->renderRoot(stage, surface->framebuffer(), kWidth, kHeight,
                             GpuRect{0, 0, kWidth, kHeight});
        const auto want = DrawAuthored(*authored.root);
        int drawn = 0;  // pixels the clip covers, so that a blank frame cannot pass
        for (std::size_t i = 0; i < want.size(); i += 4)
            drawn += (std::uint32_t(want[i]) << 16 | want[i + 1] << 8 | want[i + 2]) != kClear;
        // The sum is 256 + 72 + 64 + 240 = 632 pixels for the square, the tile, the dot and the
        // card. They do not overlap, and the mark lies inside the card. In "main" the late bitmap
        // adds to this, hence a lower bound.
        EXPECT_GE(drawn, 16 * 16 + 12 * 6 + 8 * 8 + 20 * 12);
        std::string report;
        EXPECT_EQ(mismatches(surface->readPixels(), want, label, report), 0) << report;
    }
    // The last shot leaves the clip in its second scene.
    EXPECT_EQ(root->currentScene()->name, "main");
    EXPECT_EQ(root->scenes()[0].labels.size(), 2u);
    // The imported tree is disposed first. The context is then made current again, because
    // destroying the renderer deletes GL objects and needs it.
    root->dispose();
    surface->makeCurrent();
    renderer.reset();
}

}  // namespace
