// An imported popup with a button, a progress bar, a scrolling text and a pooled list of
// 30 rows, rendered headless and compared with a reference painted pixel by pixel from
// the pattern functions of the textures and a hand-written account of where each part
// lies (not taken from the display list). Then a tap on the button and a drag on the
// list, and the list's next page against its own reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "orvex/controls/PooledList.h"
#include "orvex/controls/UnscaledButton.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/controls/ScrollingText.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;
namespace kit = tulvane::platform::controls;

namespace {

constexpr int kWidth = 240, kHeight = 320;
constexpr std::uint32_t kClear = 0x203040;
constexpr std::uint32_t kTextInk = 0xFFFF00, kLabelInk = 0xFFFFFF, kRowInk = 0x000000;
const char* const kLines = "ABC\nDEF\nGHI\nJKL\nMNO\nPQR";

const char* const kPopup = R"(<clipData version="1.4" frameRate="24" name="Popup"><objects>
<object useMap="true" name="mc0" mappedName="mc0" type="timeline">
  <frames><frame>
    <child object="1" name="btnOk"><transform tx="20.000" ty="20.000"/></child>
    <child object="5" name="mcBar"><transform tx="20.000" ty="60.000"/></child>
    <child object="9" name="mcText"><transform tx="20.000" ty="90.000"/></child>
    <child object="13" name="mcList"><transform tx="20.000" ty="140.000"/></child>
  </frame></frames>
  <scenes><scene name="main" numFrames="1" stops=""/></scenes>
</object>
<object useMap="true" name="btnOk" mappedName="mc0_btnOk" type="kit" subtype="button">
  <children><child object="2" name="up"/><child object="3" name="down"/><child object="4" name="label"/></children>
</object>
<object useMap="false" name="skinUp" mappedName="mc0_btnOk_skinUp" type="image"><texture atlas="0" region="btnUp"/></object>
<object useMap="false" name="skinDown" mappedName="mc0_btnOk_skinDown" type="image"><texture atlas="0" region="btnDown"/></object>
<object useMap="false" name="label" mappedName="mc0_btnOk_label" type="textfield" width="60" height="20" text="OK" font="Kit" size="10" color="16777215" align="center"><position x="0" y="4"/></object>
<object useMap="true" name="mcBar" mappedName="mc0_mcBar" type="kit" subtype="progressbar">
  <children><child object="6" name="bar"/><child object="7" name="fill"/></children>
</object>
<object useMap="false" name="track" mappedName="mc0_mcBar_track" type="image"><texture atlas="0" region="track"/></object>
<object useMap="false" name="fillProxy" mappedName="mc0_mcBar_fillProxy" type="kit" subtype="scale9" gridX="4" gridY="0" gridW="8" gridH="8">
  <transform a="2.00000" b="0.00000" c="0.00000" d="1.00000" tx="0.00000" ty="0.00000"/>
  <children><child object="8" name="fillImage"/></children>
</object>
<object useMap="false" name="fillImage" mappedName="mc0_mcBar_fillProxy_fillImage" type="image"><texture atlas="0" region="fill"/></object>
<object useMap="true" name="mcText" mappedName="mc0_mcText" type="kit" subtype="scrolltext" width="120" height="36" barDisplayMode="fixed">
  <children><child object="10" name="textProperties"/><child object="11" name="mcBar"/></children>
</object>
<object useMap="false" name="textProperties" mappedName="mc0_mcText_textProperties" type="textfield" width="120" height="20" text="" font="Kit" size="10" color="16776960" align="left"/>
<object useMap="false" name="thumb" mappedName="mc0_mcText_thumb" type="kit" subtype="scale9" gridX="0" gridY="2" gridW="4" gridH="6">
  <children><child object="12" name="thumbImage"/></children>
</object>
<object useMap="false" name="thumbImage" mappedName="mc0_mcText_thumb_thumbImage" type="image"><texture atlas="0" region="thumb"/></object>
<object useMap="true" name="mcList" mappedName="mc0_mcList" type="kit" subtype="scrolllist" width="100" height="90" gap="2"/>
</objects><atlases><atlas atlasKey="import.png"/></atlases></clipData>)";

// A row of the list: the "row" picture with the item's text in black at its top left.
class GoldenRow : public kit::ListCell {
public:
    GoldenRow() {
        auto picture = std::make_shared<GpuPicture>(
            AtlasManager::GetTextureAtlas("import.png")->region("row"));
        picture->setSmoothing(false);
        setBackground(picture);
        kit::TextFormat format;
        format.font = "Kit10";
        format.size = 10;
        format.color = kRowInk;
        setTextFormat(format);
        label()->setSmoothing(false);
    }
};

// Nearest sampling everywhere, so that the reference is exact at whole-pixel places.
void SharpenAll(GpuNode& node) {
    if (auto* p = dynamic_cast<GpuPicture*>(&node)) p->setSmoothing(false);
    if (auto* n = dynamic_cast<GpuNineSlice*>(&node)) n->setSmoothing(false);
    if (auto* t = dynamic_cast<GpuTextLabel*>(&node)) t->setSmoothing(false);
    if (auto* g = dynamic_cast<GpuGroup*>(&node))
        for (const auto& child : g->children()) SharpenAll(*child);
}

// ---- the reference ----

class Canvas {
public:
    Canvas() : rgb_(static_cast<std::size_t>(kWidth) * kHeight, kClear) {}

    void set(int x, int y, std::uint32_t c, const GpuRect& clip) {
        if (x < clip.x || y < clip.y || x >= clip.right() || y >= clip.bottom()) return;
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        rgb_[static_cast<std::size_t>(y) * kWidth + x] = c;
    }
    void fill(int x, int y, int w, int h, std::uint32_t c) {
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) set(px, py, c, kAll);
    }
    void region(const std::string& name, int x, int y, const GpuRect& clip = kAll) {
        const auto& r = ImportTest::RegionNamed(name);
        for (int py = 0; py < r.h; ++py)
            for (int px = 0; px < r.w; ++px) set(x + px, y + py, r.rgb(px, py), clip);
    }
    // One line of text with its pen starting at x; glyphs lie one right of and one below
    // the pen, 8 apart.
    void text(const std::string& line, int x, int y, std::uint32_t ink,
              const GpuRect& clip = kAll) {
        for (std::size_t i = 0; i < line.size(); ++i)
            for (int gy = 0; gy < 10; ++gy)
                for (int gx = 0; gx < 6; ++gx)
                    if (line[i] != ' ' && ImportTest::GlyphOn(line[i], gx, gy))
                        set(x + 8 * static_cast<int>(i) + 1 + gx, y + 1 + gy, ink, clip);
    }
    std::vector<std::uint8_t> rgba() const {
        std::vector<std::uint8_t> out;
        for (const std::uint32_t c : rgb_) {
            out.push_back(static_cast<std::uint8_t>(c >> 16));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c));
            out.push_back(255);
        }
        return out;
    }

    static constexpr GpuRect kAll{0, 0, kWidth, kHeight};

private:
    std::vector<std::uint32_t> rgb_;
};

// The popup as it must look with the list scrolled to `firstRow` (a page start).
std::vector<std::uint8_t> Reference(int firstRow) {
    Canvas c;
    // The button: its up skin at (20, 20) and "OK" centred in the 60 wide label 4 down:
    // the line is 16 wide, so its pen starts 22 in.
    c.region("btnUp", 20, 20);
    c.text("OK", 20 + 22, 24, kLabelInk);
    // The bar at (20, 60): the track, and the fill at half of the track's 100: corners of
    // 4 and a middle stretched to 42.
    c.region("track", 20, 60);
    c.fill(20, 60, 4, 8, 0x00A000);
    c.fill(24, 60, 42, 8, 0x00FF00);
    c.fill(66, 60, 4, 8, 0x00E000);
    // The text at (20, 90), 120 x 36: three of its six lines, then the thumb of the
    // fixed bar: 20 long (the shortest), at the right edge, at the top.
    const GpuRect textBox{20, 90, 120, 36};
    const std::vector<std::string> lines = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQR"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        c.text(lines[i], 20, 90 + 12 * static_cast<int>(i), kTextInk, textBox);
    c.fill(136, 90, 4, 20, 0xFFC000);
    // The list at (20, 140), 100 x 90: rows 28 high, 2 apart, three to a page.
    const GpuRect listBox{20, 140, 100, 90};
    for (int i = firstRow; i < firstRow + 3; ++i) {
        const int y = 140 + 30 * (i - firstRow);
        c.region("row", 20, y, listBox);
        c.text(std::to_string(i + 1), 20, y, kRowInk, listBox);
    }
    return c.rgba();
}

int Mismatches(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected,
               std::string& report) {
    if (actual.size() != expected.size()) {
        report = "sizes differ";
        return kWidth * kHeight;
    }
    int bad = 0;
    for (std::size_t i = 0; i < actual.size(); i += 4) {
        bool differs = false;
        for (int k = 0; k < 3; ++k) differs = differs || actual[i + k] != expected[i + k];
        if (!differs || ++bad > 6) continue;
        char line[120];
        std::snprintf(line, sizeof line, " (%zu,%zu): got %02x%02x%02x want %02x%02x%02x",
                      i / 4 % kWidth, i / 4 / kWidth, actual[i], actual[i + 1], actual[i + 2],
                      expected[i], expected[i + 1], expected[i + 2]);
        report += line;
    }
    return bad;
}

class ControlGolden : public ImportTest {
protected:
    ControlGolden() : ImportTest(kWidth, kHeight) {}
    ~ControlGolden() override {
        if (surface) surface->makeCurrent();
        renderer.reset();
    }

    void expectFrame(const std::string& name, int firstRow) {
        renderer->renderRoot(*stage(), surface->framebuffer(), kWidth, kHeight,
                             GpuRect{0, 0, kWidth, kHeight});
        const auto drawn = surface->readPixels();
        const auto reference = Reference(firstRow);
        std::string report;
        const int bad = Mismatches(drawn, reference, report);
        if (bad > 0) {
            const auto dir = std::filesystem::temp_directory_path();
            std::string error;
            platform::PngCodec::WriteFile(
                (dir / ("controls-golden-" + name + "-frame.png")).string(), kWidth, kHeight, drawn,
                error);
            platform::PngCodec::WriteFile(
                (dir / ("controls-golden-" + name + "-reference.png")).string(), kWidth, kHeight,
                reference, error);
        }
        EXPECT_EQ(bad, 0) << name << ":" << report;
    }
    // A fast drag up the list by 70 px, let go, and the glide to the next page.
    void turnPage() {
        feed(Phase::Began, 70, 220);
        for (int i = 1; i <= 5; ++i) {
            advance(1.0 / 60);
            feed(Phase::Moved, 70, 220 - 14 * i);
        }
        feed(Phase::Ended, 70, 150);
        for (int i = 0; i < 60; ++i) advance(1.0 / 60);
    }

    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<GpuRenderer> renderer;
};

}  // namespace

TEST_F(ControlGolden, AnImportedPopupDrawsItsControlsAndAnswersTapsAndDrags) {
    std::string error;
    surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    renderer = GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    stage()->setClearColor(kClear);

    ClipImporter::InstanceMap parts;
    auto popup = ClipImporter::importFromXML(kPopup, &parts, false);
    ASSERT_NE(popup, nullptr);
    auto button = std::dynamic_pointer_cast<UnscaledButton>(parts.at("mc0_btnOk"));
    auto bar = std::dynamic_pointer_cast<kit::ProgressMeter>(parts.at("mc0_mcBar"));
    auto text = std::dynamic_pointer_cast<kit::ScrollingText>(parts.at("mc0_mcText"));
    auto list = std::dynamic_pointer_cast<PooledList>(parts.at("mc0_mcList"));
    ASSERT_TRUE(button && bar && text && list);
    bar->setValue(0.5);
    text->setText(kLines);
    list->setItemRendererType<GoldenRow>();
    std::vector<kit::ListItem> rows;
    for (int i = 1; i <= 30; ++i) rows.push_back(kit::ListItem::Text(std::to_string(i)));
    list->setData(rows);
    stage()->addChild(popup);
    SharpenAll(*popup);
    expectFrame("first", 0);

    int triggered = 0;
    button->triggered.connect([&] { ++triggered; });
    feed(Phase::Began, 50, 30);
    EXPECT_EQ(button->shownSkin()->name(), "skinDown");
    feed(Phase::Ended, 50, 30);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(button->shownSkin()->name(), "skinUp");

    const auto firstCell = list->cellAt(0);
    ASSERT_NE(firstCell, nullptr);
    turnPage();
    EXPECT_EQ(list->verticalScrollPosition(), 90);
    EXPECT_TRUE(!firstCell->visible() || firstCell->index() >= 3)
        << "the row of item 0 went to the pool or shows a later item";
    SharpenAll(*popup);
    expectFrame("second-page", 3);
    EXPECT_EQ(triggered, 1) << "the drag is no tap on anything";

    const int made = list->cellsMade();
    EXPECT_LE(made, 6) << "a page in view and the next coming in";
    for (int page = 2; page < 10; ++page) turnPage();
    EXPECT_EQ(list->verticalScrollPosition(), 27 * 30);
    EXPECT_EQ(list->cellsMade(), made) << "every later row is a row from the pool";
}
