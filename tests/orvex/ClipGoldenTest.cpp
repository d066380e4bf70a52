// A fixture clip written as clip data, on textures generated here, built into display
// objects and rendered headless on frames 1, 5 and 10 of its timeline. Each frame is
// compared with a reference painted pixel by pixel from a table of what that frame
// must show (which region, where, how large, how opaque, in which order), written out
// by hand rather than taken from the clip data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClipWorld.h"
#include "orvex/ConvertedImage.h"
#include "orvex/TiledSprite.h"
#include "orvex/clipdata/ClipDataReader.h"
#include "orvex/clipdata/ClipTimeline.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;

namespace {

using NodePtr = std::shared_ptr<GpuNode>;

// The surface, the stage, the viewport and the reference painter share this size, and the two
// pixel buffers are compared byte by byte, so they can only change together. At 96 x 64 with four
// bytes a pixel a buffer holds 24576 bytes.
constexpr int kWidth = 96, kHeight = 64;
// Packed as 0xRRGGBB, here 32, 48, 64. The stage clears to it and Paint starts from it, so a
// half-opaque object mixes with the same backdrop on both sides.
constexpr std::uint32_t kClear = 0x203040;
// One frame at the frameRate of 24 that the clip data declares. The two have to agree, or the
// advances in the test land on other frames.
constexpr double kStep = 1.0 / 24;
// Half-opaque drawing blends in 8 bits, and a driver may round the mix either way: one
// level per channel. Opaque pixels match exactly (nearest sampling at whole scales).
constexpr int kTolerance = 1;

// ---- the textures ----

struct Region {
    // The name ties three places together: the region attributes in the clip data, the SubTexture
    // entries of the atlas and the rows of the reference table.
    const char* name;
    int x, y, w, h;  // in the atlas image
    // Takes texel coordinates counted from the region's own corner, not the atlas corner, and
    // returns 0xRRGGBB. The atlas and the reference both draw their colours from it.
    std::function<std::uint32_t(int, int)> pattern;
};

// Built once, on first use. The rectangles must not overlap and must stay inside the 64 x 16 image
// that MakeAtlas paints; the last one ends at 48 + 8 = 56.
const std::vector<Region>& Regions() {
    static const std::vector<Region> regions = {
        {"square", 0, 0, 16, 16,
         [](int x, int y) { return ((x / 4 + y / 4) % 2) ? 0xE04020u : 0xF0E0A0u; }},
        // A different colour in every texel, so that a repeat shows where it starts.
        {"bar", 16, 0, 32, 8,
         [](int x, int y) {
             // Red grows by 8 a column and green by 32 a row, so 32 x 8 texels stay below 256 in
             // both channels. Texel (5, 2) gives red 40, green 64 and blue 64, which is 0x284040.
             return static_cast<std::uint32_t>((x * 8) << 16 | (y * 32) << 8 | 0x40);
         }},
        {"dot", 48, 0, 8, 8,
         [](int x, int y) {
             return (x == 0 || y == 0 || x == 7 || y == 7) ? 0x102060u : 0x20C0FFu;
         }},
    };
    return regions;
}

// An unknown name throws, so a misspelt row in the reference table ends the test instead of
// painting nothing.
const Region& RegionNamed(const std::string& name) {
    for (const Region& r : Regions())
        if (name == r.name) return r;
    throw std::invalid_argument(name);
}

std::shared_ptr<GpuAtlas> MakeAtlas() {
    GpuBitmap image(64, 16);
    std::string xml = "<TextureAtlas imagePath=\"fixture.png\">";
    for (const Region& r : Regions()) {
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) image.setPixel(r.x + x, r.y + y, r.pattern(x, y), 255);
        // The entry is written from the same rectangle that the loop above painted, so the atlas
        // description cannot drift from the texels.
        xml += "<SubTexture name=\"" + std::string(r.name) + "\" x=\"" + std::to_string(r.x) +
               "\" y=\"" + std::to_string(r.y) + "\" width=\"" + std::to_string(r.w) +
               "\" height=\"" + std::to_string(r.h) + "\"/>";
    }
    std::string error;
    auto atlas = GpuAtlas::Parse(xml + "</TextureAtlas>", GpuTexture::FromBitmap(image), error);
    // Throws because a fatal googletest assertion can only be used in a function that returns
    // void.
    if (!atlas) throw std::runtime_error(error);
    return atlas;
}

// ---- the clip ----

// Objects: 0 the root timeline; 1 a square moving right 4 px a frame, drawn over the
// group from frame 6 on and half opaque on frame 10; 2 a group of a bar (3) and a dot
// (4), stretched twice as wide from frame 5; 5 a nested two-frame clip showing a dot (6)
// on its first frame only; 7 a square at twice its size on frames 1 to 4; 8 a tiled
// sprite repeating the bar (9) twice across.
const char* const kFixture = R"(<clipData version="1.4" frameRate="24" name="Fixture">
  <objects>
    <object useMap="true" name="mc0" mappedName="mc0" type="timeline">
      <frames>
        <frame>
          <child object="1" name="img0"><transform tx="4.000" ty="8.000"/></child>
          <child object="2" name="grp"><transform tx="8.000" ty="20.000"/></child>
          <child object="5" name="mcBlink"><transform tx="70.000" ty="10.000"/></child>
          <child object="8" name="mcTiles"><transform a="2.000" tx="8.000" ty="48.000"/></child>
          <child object="7" name="img1"><transform a="2.000" d="2.000" tx="60.000" ty="30.000"/></child>
        </frame>
        <frame>
          <child object="1" name="img0"><transform tx="8.000"/></child>
          <child object="2" name="grp"/><child object="5" name="mcBlink"/>
          <child object="8" name="mcTiles"/><child object="7" name="img1"/>
        </frame>
        <frame>
          <child object="1" name="img0"><transform tx="12.000"/></child>
          <child object="2" name="grp"/><child object="5" name="mcBlink"/>
          <child object="8" name="mcTiles"/><child object="7" name="img1"/>
        </frame>
        <frame>
          <child object="1" name="img0"><transform tx="16.000"/></child>
          <child object="2" name="grp"/><child object="5" name="mcBlink"/>
          <child object="8" name="mcTiles"/><child object="7" name="img1"/>
        </frame>
        <frame>
          <child object="1" name="img0"><transform tx="20.000"/></child>
          <child object="2" name="grp"><transform a="2.000"/></child>
          <child object="5" name="mcBlink"/><child object="8" name="mcTiles"/>
        </frame>
        <frame>
          <child object="2" name="grp"/>
          <child object="1" name="img0"><transform tx="24.000"/></child>
          <child object="5" name="mcBlink"/><child object="8" name="mcTiles"/>
        </frame>
        <frame>
          <child object="2" name="grp"/>
          <child object="1" name="img0"><transform tx="28.000"/></child>
          <child object="5" name="mcBlink"/><child object="8" name="mcTiles"/>
        </frame>
        <frame>
          <child object="2" name="grp"/>
          <child object="1" name="img0"><transform tx="32.000"/></child>
          <child object="5" name="mcBlink"/><child object="8" name="mcTiles"/>
        </frame>
        <frame>
          <child object="2" name="grp"/>
          <child object="1" name="img0"><transform tx="36.000"/></child>
          <child object="5" name="mcBlink"/><child object="8" name="mcTiles"/>
        </frame>
        <frame>
          <child object="2" name="grp"/>
          <child object="1" name="img0"><alpha>0.5</alpha><transform tx="40.000"/></child>
          <child object="5" name="mcBlink"/><child object="8" name="mcTiles"/>
        </frame>
      </frames>
      <scenes><scene name="main" numFrames="10" stops=""/></scenes>
    </object>
    <object useMap="false" name="img0" mappedName="mc0_img0" type="image">
      <texture atlas="0" region="square"/>
    </object>
    <object useMap="true" name="grp" mappedName="mc0_grp" type="sprite">
      <children><child object="3" name="bar"/><child object="4" name="dot"/></children>
    </object>
    <object useMap="true" name="bar" mappedName="mc0_grp_bar" type="image">
      <texture atlas="0" region="bar"/>
    </object>
    <object useMap="true" name="dot" mappedName="mc0_grp_dot" type="image">
      <position x="34" y="0"/><texture atlas="0" region="dot"/>
    </object>
    <object useMap="true" name="mcBlink" mappedName="mc0_mcBlink" type="timeline">
      <frames><frame><child object="6" name="img2"/></frame><frame/></frames>
      <scenes><scene name="blink" numFrames="2" stops=""/></scenes>
    </object>
    <object useMap="false" name="img2" mappedName="mc0_mcBlink_img2" type="image">
      <texture atlas="0" region="dot"/>
    </object>
    <object useMap="false" name="img1" mappedName="mc0_img1" type="image">
      <texture atlas="0" region="square"/>
    </object>
    <object useMap="true" name="mcTiles" mappedName="mc0_mcTiles" type="tiledsprite">
      <children><child object="9" name="tile"/></children>
    </object>
    <object useMap="false" name="tile" mappedName="mc0_mcTiles_tile" type="image">
      <texture atlas="0" region="bar"/>
    </object>
  </objects>
  <atlases><atlas atlasKey="fixture.png"/></atlases>
</clipData>)";

// Builds the objects this fixture uses (timelines, sprites, tiled sprites, images) the
// way clip data describes them, and returns them by index.
std::vector<NodePtr> Build(const ClipDocument& doc, const GpuAtlas& atlas) {
    // Filled in the order of the document, so objects[i] is built from doc.objects[i] and a
    // child's object number can be used as an index.
    std::vector<NodePtr> objects;
    for (const ClipObjectDef& def : doc.objects) {
        NodePtr node;
        switch (def.type) {
            case ClipObjectType::Timeline:
                node = std::make_shared<ConvertedClip>();
                break;
            case ClipObjectType::Sprite:
                node = std::make_shared<ConvertedSprite>();
                break;
            case ClipObjectType::TiledSprite:
                node = std::make_shared<TiledSprite>();
                break;
            case ClipObjectType::Image: {
                // An image definition must carry a texture here, as the optional is read without a
                // check.
                auto image = std::make_shared<ConvertedImage>(atlas.region(def.texture->region));
                // With smoothing off a scaled texel becomes a block of one flat colour, which
                // Paint can reproduce by cutting a coordinate down to a whole texel.
                image->setSmoothing(false);
                node = image;
                break;
            }
            default:
                throw std::invalid_argument("not in this fixture");
        }
        node->setName(def.name);
        node->setTransformationMatrix(def.placement());
        if (def.alpha) node->setAlpha(*def.alpha);
        objects.push_back(node);
    }
    // Children are wired in a second pass because a parent may name objects that come later in the
    // document: the root is object 0 and its children have numbers up to 8.
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
        const ClipObjectDef& def = doc.objects[i];
        // This cast is tried first, so a clip reaches the branch below only because it is not a
        // ConvertedSprite. Images match neither branch and need no wiring.
        if (auto sprite = std::dynamic_pointer_cast<ConvertedSprite>(objects[i])) {
            for (const auto& child : def.children) {
                const NodePtr added =
                    sprite->addChild(objects[static_cast<std::size_t>(child.object)]);
                // Registered under the name in the parent's child entry, which may differ from the
                // name the object carries itself.
                sprite->registerChild(child.name, added);
            }
        } else if (auto clip = std::dynamic_pointer_cast<ConvertedClip>(objects[i])) {
            // SetUp receives the whole list, so every object has to exist by now. The first frame
            // is then put in place before play() sets the clip running, for the root and the
            // nested clip alike.
            ClipTimeline::SetUp(*clip, doc, static_cast<int>(i), objects);
            clip->initFrame();
            clip->play();
        }
    }
    return objects;
}

// ---- the reference ----

// What one frame shows: a region placed axis-aligned at (x, y) scaled (sx, sy), repeated
// `repeat` times across, at an opacity, in drawing order.
struct Draw {
    const char* region;
    // The corner and the scale are in stage pixels after all parents are applied, so a nested
    // object is listed at its final place.
    double x, y, sx = 1, sy = 1, alpha = 1;
    // Repeats continue at the region's unscaled width times sx. Two bars of 32 at scale 1 cover 64
    // pixels.
    int repeat = 1;
};

// The numbers are worked out by hand. The dot sits 34 to the right inside a group at 8, so it is
// at 8 + 34 = 42, and at 8 + 2 * 34 = 76 once the group is twice as wide. The square is at 4 *
// frame. The nested clip has two frames, so its dot shows on odd frames and is absent from frame
// 10.
std::vector<Draw> Expected(int frame) {
    // The clip data stretches this container by 2, yet the reference expects two bars at scale 1:
    // a tiled sprite answers a wider scale with more tiles.
    const Draw tiles{"bar", 8, 48, 1, 1, 1, 2};
    switch (frame) {
        case 1:
            // The last two rows overlap where x is 60 to 72 and y is 48 to 56, so swapping them
            // would show as a mismatch.
            return {{"square", 4, 8}, {"bar", 8, 20}, {"dot", 42, 20},
                    {"dot", 70, 10},  tiles,          {"square", 60, 30, 2, 2}};
        case 5:
            return {
                {"square", 20, 8}, {"bar", 8, 20, 2}, {"dot", 76, 20, 2}, {"dot", 70, 10}, tiles};
        case 10:
            // The square now follows the bar and covers its rows 20 to 24 at half opacity, which
            // tests the changed order and the blending together.
            return {{"bar", 8, 20, 2}, {"dot", 76, 20, 2}, {"square", 40, 8, 1, 1, 0.5}, tiles};
        default:
            throw std::invalid_argument("no reference for this frame");
    }
}

std::vector<std::uint8_t> Paint(const std::vector<Draw>& draws) {
    // Colours stay in doubles until every draw is done, so rounding happens once, at the end.
    std::vector<double> rgb(kWidth * kHeight * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = (kClear >> 16) & 0xFF;
        rgb[i + 1] = (kClear >> 8) & 0xFF;
        rgb[i + 2] = kClear & 0xFF;
    }
    for (const Draw& d : draws) {
        const Region& r = RegionNamed(d.region);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px) {
                // Maps the centre of the pixel back into the region, since that is where a
                // rasteriser samples. With the bar at 8 and sx 2, pixel 10 gives (10.5 - 8) / 2 =
                // 1.25, which is texel 1.
                const double u = (px + 0.5 - d.x) / d.sx, v = (py + 0.5 - d.y) / d.sy;
                // The far edges are excluded, so neighbours do not share a pixel. Negative values
                // must go before the cast below, which would turn -0.5 into texel 0.
                if (u < 0 || v < 0 || u >= r.w * d.repeat || v >= r.h) continue;
                // The remainder starts the pattern again for each repeat: u = 32.5 in the bar
                // reads column 0.
                const std::uint32_t c = r.pattern(static_cast<int>(u) % r.w, static_cast<int>(v));
                double* out = &rgb[(static_cast<std::size_t>(py) * kWidth + px) * 3];
                const double src[3] = {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF),
                                       double(c & 0xFF)};
                // Source over destination. At opacity 1 the old colour drops out; at 0.5 a red of
                // 224 over the backdrop's 32 gives 128.
                for (int k = 0; k < 3; ++k) out[k] = src[k] * d.alpha + out[k] * (1 - d.alpha);
            }
    }
    std::vector<std::uint8_t> rgba;
    rgba.reserve(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            rgba.push_back(static_cast<std::uint8_t>(std::lround(rgb[i + k])));
        // The finished frame is expected to be fully opaque, also where something half opaque was
        // drawn, and Mismatches compares this channel too.
        rgba.push_back(255);
    }
    return rgba;
}

// Counts the pixels that differ and describes the first few. The text is appended, so the caller
// passes an empty report. It prints colours without alpha, so a pixel that differs only in alpha
// shows two equal values.
int Mismatches(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected,
               std::string& report) {
    if (actual.size() != expected.size()) {
        report = "sizes differ";
        // Any count above zero fails the frame, and returning here keeps the loop from reading
        // past the shorter buffer.
        return kWidth * kHeight;
    }
    int bad = 0;
    for (std::size_t i = 0; i < actual.size(); i += 4) {
        bool differs = false;
        for (int k = 0; k < 4; ++k)
            differs = differs || std::abs(int(actual[i + k]) - int(expected[i + k])) > kTolerance;
        // The order of the two tests matters: a matching pixel is skipped before the count goes
        // up, and a differing one is still counted after the sixth, though no longer described.
        if (!differs || ++bad > 6) continue;
        char line[120];
        std::snprintf(line, sizeof line, " (%zu,%zu): got %02x%02x%02x want %02x%02x%02x",
                      i / 4 % kWidth, i / 4 / kWidth, actual[i], actual[i + 1], actual[i + 2],
                      expected[i], expected[i + 1], expected[i + 2]);
        report += line;
    }
    return bad;
}

class ClipGolden : public ClipTest {
protected:
    void expectFrame(int frame) {
        // A fatal failure leaves only this helper, so the test goes on to the next frame. Checking
        // the number first separates a timing error from a drawing error.
        ASSERT_EQ(root->timelineFrame(), frame);
        renderer->renderRoot(stage, surface->framebuffer(), kWidth, kHeight,
                             GpuRect{0, 0, kWidth, kHeight});
        const auto drawn = surface->readPixels();
        const auto reference = Paint(Expected(frame));
        std::string report;
        const int bad = Mismatches(drawn, reference, report);
        if (bad > 0) {
            // Left for a look: what was drawn and what was expected.
            const auto dir = std::filesystem::temp_directory_path();
            // The frame number keeps the images of the three frames apart, while a later failing
            // run replaces them.
            const std::string name = "clip-golden-" + std::to_string(frame);
            std::string error;
            platform::PngCodec::WriteFile((dir / (name + "-frame.png")).string(), kWidth, kHeight,
                                          drawn, error);
            platform::PngCodec::WriteFile((dir / (name + "-reference.png")).string(), kWidth,
                                          kHeight, reference, error);
        }
        EXPECT_EQ(bad, 0) << "frame " << frame << ":" << report;
    }

    // Members are destroyed in reverse order, so the root, the stage and the renderer go before
    // the surface whose context they draw with.
    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<GpuRenderer> renderer;
    GpuRoot stage;
    std::shared_ptr<ConvertedClip> root;
};

TEST_F(ClipGolden, FramesOneFiveAndTenMatchTheirReferences) {
    std::string error;
    surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
    // A machine that cannot create the surface skips the test, while a renderer that fails on a
    // working surface counts as a failure.
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    renderer = GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    stage.resize(kWidth, kHeight);
    stage.setClearColor(kClear);

    const ClipDocument doc = ClipDataReader::Parse(kFixture);
    // The temporary atlas pointer ends with this statement, so Build may use its reference during
    // the call only.
    const auto objects = Build(doc, *MakeAtlas());
    root = std::dynamic_pointer_cast<ConvertedClip>(objects[0]);
    ASSERT_NE(root, nullptr);
    stage.addChild(root);

    expectFrame(1);
    // The half step puts each check in the middle of a frame: 4.5 steps after the start is inside
    // frame 5, and 9.5 is inside frame 10. Small rounding errors in the summed time then cannot
    // tip it into a neighbour.
    advance(4.5 * kStep);
    expectFrame(5);
    advance(5 * kStep);
    expectFrame(10);

    root->dispose();
    // OpenGL calls act on the context that is current, so the surface's context is made current
    // before the renderer releases what it created there.
    surface->makeCurrent();
    renderer.reset();
}

}  // namespace
