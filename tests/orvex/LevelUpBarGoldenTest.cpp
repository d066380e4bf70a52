// An imported result panel in miniature: a progress bar run by a level-up bar across a
// level, a level-up clip and the level and xp texts its callbacks write. Rendered
// headless at the start, while the bar holds for the level-up clip, and at the end, and
// compared with references painted pixel by pixel from the atlas's pattern functions and
// a hand-written account of where each part lies.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "framework/core/GameLoop.h"
#include "framework/graphics/ui_mobile/LevelUpBar.h"
#include "orvex/ConvertedClip.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;

namespace {

constexpr int kWidth = 200, kHeight = 100;
// The ink matches the text fields' color of 16777215, which is 0xFFFFFF, and the white glyph
// texels of the font.
constexpr std::uint32_t kClear = 0x203040, kInk = 0xFFFFFF;

// The bar at (20, 20); the level-up clip at (20, 40), whose three frames show a dot 0,
// 10 and 20 px in; the level text at (20, 70) and the xp text at (100, 70).
const char* const kPanel = R"(<clipData version="1.4" frameRate="24" name="Panel"><objects>
<object useMap="true" name="mc0" mappedName="mc0" type="timeline">
  <frames><frame>
    <child object="1" name="mcXpBar"><transform tx="20.000" ty="20.000"/></child>
    <child object="5" name="mcLevelUp"><transform tx="20.000" ty="40.000"/></child>
    <child object="7" name="txtLevel"><transform tx="20.000" ty="70.000"/></child>
    <child object="8" name="txtXp"><transform tx="100.000" ty="70.000"/></child>
  </frame></frames>
  <scenes><scene name="main" numFrames="1" stops=""/></scenes>
</object>
<object useMap="true" name="mcXpBar" mappedName="mc0_mcXpBar" type="kit" subtype="progressbar">
  <children><child object="2" name="bar"/><child object="3" name="fill"/></children>
</object>
<object useMap="false" name="track" mappedName="mc0_mcXpBar_track" type="image"><texture atlas="0" region="track"/></object>
<object useMap="false" name="fillProxy" mappedName="mc0_mcXpBar_fillProxy" type="kit" subtype="scale9" gridX="4" gridY="0" gridW="8" gridH="8">
  <transform a="2.00000" b="0.00000" c="0.00000" d="1.00000" tx="0.00000" ty="0.00000"/>
  <children><child object="4" name="fillImage"/></children>
</object>
<object useMap="false" name="fillImage" mappedName="mc0_mcXpBar_fillProxy_fillImage" type="image"><texture atlas="0" region="fill"/></object>
<object useMap="true" name="mcLevelUp" mappedName="mc0_mcLevelUp" type="timeline">
  <frames>
    <frame><child object="6" name="dot"><transform tx="0.000" ty="0.000"/></child></frame>
    <frame><child object="6" name="dot"><transform tx="10.000" ty="0.000"/></child></frame>
    <frame><child object="6" name="dot"><transform tx="20.000" ty="0.000"/></child></frame>
  </frames>
  <scenes><scene name="levelUp" numFrames="3" stops=""/></scenes>
</object>
<object useMap="false" name="dot" mappedName="mc0_mcLevelUp_dot" type="image"><texture atlas="0" region="dot"/></object>
<object useMap="true" name="txtLevel" mappedName="mc0_txtLevel" type="textfield" width="80" height="20" text="" font="Kit" size="10" color="16777215" align="left"/>
<object useMap="true" name="txtXp" mappedName="mc0_txtXp" type="textfield" width="60" height="20" text="" font="Kit" size="10" color="16777215" align="left"/>
</objects><atlases><atlas atlasKey="import.png"/></atlases></clipData>)";

// Turns smoothing off through the whole tree, so that texels reach the frame unblended and can be
// compared exactly. The casts are separate ifs, not a chain, so a node that matches one of the
// drawn types is still searched for children if it is a group as well.
void SharpenAll(GpuNode& node) {
    if (auto* p = dynamic_cast<GpuPicture*>(&node)) p->setSmoothing(false);
    if (auto* n = dynamic_cast<GpuNineSlice*>(&node)) n->setSmoothing(false);
    if (auto* t = dynamic_cast<GpuTextLabel*>(&node)) t->setSmoothing(false);
    if (auto* g = dynamic_cast<GpuGroup*>(&node))
        for (const auto& child : g->children()) SharpenAll(*child);
}

// What the panel must show: the bar's fill `fill` px long, the level-up clip on
// `clipFrame` and the two texts.
std::vector<std::uint8_t> Reference(int fill, int clipFrame, const std::string& level,
                                    const std::string& xp) {
    // Row by row from the top left, starting as bare background; whatever is painted later covers
    // what is already there.
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kWidth) * kHeight, kClear);
    // Does no bounds check, so each part passed in has to lie inside the 200 x 100 frame.
    const auto set = [&rgb](int x, int y, std::uint32_t c) {
        rgb[static_cast<std::size_t>(y) * kWidth + x] = c;
    };
    const auto region = [&set](const char* name, int x, int y) {
        const auto& r = ImportTest::RegionNamed(name);
        for (int py = 0; py < r.h; ++py)
            for (int px = 0; px < r.w; ++px) set(x + px, y + py, r.rgb(px, py));
    };
    // Repeats the font's metrics by hand: advance 8, glyphs one right and one down of the pen. In
    // "Level 3" at x = 20, the 'v' has i = 2 and starts at 20 + 16 + 1 = 37.
    const auto text = [&set](const std::string& line, int x, int y) {
        for (std::size_t i = 0; i < line.size(); ++i)
            for (int gy = 0; gy < 10; ++gy)
                for (int gx = 0; gx < 6; ++gx)
                    if (line[i] != ' ' && ImportTest::GlyphOn(line[i], gx, gy))
                        set(x + 8 * static_cast<int>(i) + 1 + gx, y + 1 + gy, kInk);
    };
    // The track goes first because the fill lies over it. It is 100 px long, so a fill of 50 hides
    // columns 20 to 69 and leaves 70 to 119 showing.
    region("track", 20, 20);
    // The fill's corners stay 4 wide; its middle stretches. Nothing at all when empty.
    for (int x = 0; x < fill; ++x) {
        // With fill = 50, columns 0 to 3 are the left corner, 46 to 49 the right one and 4 to 45
        // the middle. A fill between 1 and 7 would have no room for both corners, and the left one
        // would win here.
        const std::uint32_t c = x < 4 ? 0x00A000 : x >= fill - 4 ? 0x00E000 : 0x00FF00;
        for (int y = 0; y < 8; ++y) set(20 + x, 20 + y, c);
    }
    // Clip frames count from 1, so frame 1 puts the dot at x = 20 and frame 3 at x = 40.
    region("dot", 20 + 10 * (clipFrame - 1), 40);
    text(level, 20, 70);
    text(xp, 100, 70);
    // Four bytes a pixel in the order red, green, blue, alpha, to line up index by index with what
    // expectFrame reads back.
    std::vector<std::uint8_t> out;
    for (const std::uint32_t c : rgb) {
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(255);
    }
    return out;
}

class LevelUpBarGolden : public ImportTest {
protected:
    // Gives the stage the same size as the surface, so one stage unit is one pixel and the
    // reference can use the panel's own coordinates.
    LevelUpBarGolden() : ImportTest(kWidth, kHeight) {}
    // The renderer's OpenGL objects have to be released while their context is current, hence
    // makeCurrent before the reset. The surface is null when the test was skipped.
    ~LevelUpBarGolden() override {
        if (surface) surface->makeCurrent();
        renderer.reset();
    }

    // Draws the stage as it stands, without moving any clock, and compares it with the reference.
    // A failed ASSERT in here leaves only this function, so the calling test carries on.
    void expectFrame(const std::string& name, const std::vector<std::uint8_t>& reference) {
        // Repeated before each render so that nodes which joined the stage since the last one are
        // covered too.
        SharpenAll(*stage());
        renderer->renderRoot(*stage(), surface->framebuffer(), kWidth, kHeight,
                             GpuRect{0, 0, kWidth, kHeight});
        const auto drawn = surface->readPixels();
        // The loop below indexes both buffers with one counter, so their sizes must agree first.
        ASSERT_EQ(drawn.size(), reference.size());
        int bad = 0;
        std::string report;
        // Steps a whole pixel at a time and compares red, green and blue; alpha is left out.
        for (std::size_t i = 0; i < drawn.size(); i += 4) {
            if (drawn[i] == reference[i] && drawn[i + 1] == reference[i + 1] &&
                drawn[i + 2] == reference[i + 2])
                continue;
            // Each wrong pixel is counted, but only the first six are spelled out, which keeps the
            // message readable when a whole part is misplaced.
            if (++bad > 6) continue;
            char line[100];
            // i / 4 is the pixel's index: i = 16080 gives 4020, which is x = 4020 % 200 = 20 and y
            // = 4020 / 200 = 20, the bar's first pixel.
            std::snprintf(line, sizeof line, " (%zu,%zu): got %02x%02x%02x want %02x%02x%02x",
                          i / 4 % kWidth, i / 4 / kWidth, drawn[i], drawn[i + 1], drawn[i + 2],
                          reference[i], reference[i + 1], reference[i + 2]);
            report += line;
        }
        // On a mismatch both images go to the temporary directory, named after the frame, to be
        // looked at side by side. The verdict rests on the count alone, not on whether they could
        // be written.
        if (bad > 0) {
            const auto dir = std::filesystem::temp_directory_path();
            std::string error;
            platform::PngCodec::WriteFile(
                (dir / ("levelup-golden-" + name + "-frame.png")).string(), kWidth, kHeight, drawn,
                error);
            platform::PngCodec::WriteFile(
                (dir / ("levelup-golden-" + name + "-reference.png")).string(), kWidth, kHeight,
                reference, error);
        }
        EXPECT_EQ(bad, 0) << name << ":" << report;
    }

    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<GpuRenderer> renderer;
};

}  // namespace

// Follows one gain of xp across a level boundary. GameLoop moves the bar and the display's clock
// moves the clip, so the test steps them separately and can look at the bar while it waits.
TEST_F(LevelUpBarGolden, TheBarFillsEmptiesForTheLevelUpClipAndEndsInTheNextLevel) {
    std::string error;
    surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
    // A machine without a headless context skips the test. Once there is a surface, a missing
    // renderer counts as a failure.
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    renderer = GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    // The same colour Reference starts from, or each uncovered pixel would differ.
    stage()->setClearColor(kClear);

    ClipImporter::InstanceMap parts;
    auto panel = ClipImporter::importFromXML(kPanel, &parts, false);
    ASSERT_NE(panel, nullptr);
    // The map is keyed by the mappedName in the XML. A missing key makes at() throw, while a part
    // of another type gives a null pointer, which the ASSERT_TRUE below catches.
    auto meter =
        std::dynamic_pointer_cast<platform::controls::ProgressMeter>(parts.at("mc0_mcXpBar"));
    auto clip = std::dynamic_pointer_cast<ConvertedClip>(parts.at("mc0_mcLevelUp"));
    auto level = std::dynamic_pointer_cast<GpuTextLabel>(parts.at("mc0_txtLevel"));
    auto xp = std::dynamic_pointer_cast<GpuTextLabel>(parts.at("mc0_txtXp"));
    ASSERT_TRUE(meter && clip && level && xp);
    stage()->addChild(panel);
    clip->seekAndStop(3);  // it rests on its last frame until a level-up

    // The callbacks hold the labels by reference, so both labels are declared before the bar and
    // outlive it.
    LevelUpBar bar(
        meter, Callback([&level](int n) { level->setText("Level " + std::to_string(n)); }),
        Callback([&xp](int, int, int earned) { xp->setText("+" + std::to_string(earned)); }));
    // The start reference still expects the dot of frame 3, so neither this call nor setup may
    // move the clip.
    bar.setupLevelUpAnim(clip, true);
    // 100 xp a level on a 100 px track makes one xp one pixel. Asking for a level other than 3 or
    // 4 makes at() throw.
    const std::map<int, double> steps = {{3, 100}, {4, 100}};
    level->setText("Level 3");
    bar.setup(3, 50, Callback([&steps](int n) { return steps.at(n); }));
    // The "+0" has to come from the xp callback, as nothing in the test writes that text; "Level
    // 3" was set by hand above.
    expectFrame("start", Reference(50, 3, "Level 3", "+0"));

    // A gain of 120 over 2 s: level 4 is reached halfway, where the eased progress is
    // one half.
    int done = 0;
    bar.earnXp(2, 120, Callback([&done] { ++done; }));
    // Four steps of 0.25 s make 1 s, half of the 2 s gain.
    for (int i = 0; i < 4; ++i) GameLoop::Get().update(0.25);
    ASSERT_TRUE(bar.paused());
    // Half of 120 is 60, and 50 + 60 = 110 passes the 100 of level 3. During the hold the bar is
    // nevertheless expected empty, without the 10 left over, and the clip back on its first frame.
    expectFrame("held", Reference(0, 1, "Level 4", "+60"));

    // At 24 frames a second, two frames' time takes the clip from frame 1 to frame 3.
    advance(2.0 / 24);  // the level-up clip's last frame ends the hold
    EXPECT_FALSE(bar.paused());
    // The second half of the gain; the hold has used up none of it.
    for (int i = 0; i < 4; ++i) GameLoop::Get().update(0.25);
    // Counted instead of flagged, so a second call of the callback would show as well.
    EXPECT_EQ(done, 1);
    // 50 + 120 = 170, less the 100 of level 3, leaves 70 px in level 4. The clip rests on frame 3
    // again.
    expectFrame("end", Reference(70, 3, "Level 4", "+120"));
}
