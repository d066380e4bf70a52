/*
 * Builds a test scene from the GPU display classes and paints the same scene again in plain
 * arithmetic, so that rendered pixels can be compared with ones that owe nothing to the renderer.
 * The pattern functions feed both sides: Build stores them in atlas and font bitmaps, and
 * Reference samples them directly. Positions, scales, colours and paint order are written out once
 * in each, so a change to one needs the same change in the other. Mismatches then counts the
 * pixels in which two RGBA buffers differ.
 */
#include "GoldenScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTextLabel.h"

using namespace tulvane::platform::gpu;

namespace {

// A straight colour with alpha 0..255.
struct Texel {
    std::uint32_t rgb;
    int alpha = 255;
};

constexpr std::uint32_t kClear = 0x203040;
constexpr double kTurn = 0.5235987755982988;  // 30 degrees
constexpr double kSkew = 0.3;

// ---- pattern functions: what each region holds at a pixel ----
Texel Checker(int x, int y) {
    // Squares of 8 pixels: (0,0) is yellow, (8,0) red and (8,8) yellow again.
    return {((x / 8 + y / 8) % 2) ? 0xE02020u : 0xF0E040u};
}
Texel Stripes(int x, int y) {
    // The dark bar marks the left side, so a mirrored or turned picture does not pass for a right
    // one.
    if (x < 4) return {0x101010};
    return {((y / 4) % 2) ? 0x20A040u : 0xF0F0F0u};
}
// Shown 16 wide and 32 high.
Texel Upright(int x, int y) {
    if (x < 4) return {0x000000};
    return {y < 16 ? 0xC040C0u : 0x40C0C0u};
}
Texel Circle(int x, int y) {
    // Measured from the pixel's centre to (16,16) with radius 14: (16,2) gives 182.5, under 196,
    // and is opaque; (16,1) gives 210.5 and is clear. There are no half-covered edges.
    const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
    return {0xFFFFFF, dx * dx + dy * dy < 14 * 14 ? 255 : 0};
}
// 24x24 cut by the grid 8,8,8,8: patterned corners, solid edges and centre.
constexpr std::uint32_t kEdge = 0x4060E0, kCentre = 0xE0E0FF;
Texel Frame(int x, int y) {
    const bool ex = x < 8 || x >= 16, ey = y < 8 || y >= 16;
    // The corners change with every pixel, so any stretching of them shows, while the edges and
    // the centre can be stretched without changing.
    if (ex && ey) return {((x + y) % 2) ? 0x802020u : 0xFFA0A0u};
    return {(ex || ey) ? kEdge : kCentre};
}
Texel Tile(int x, int y) {
    // Without the diagonal the pattern would repeat every 32 pixels, and a tile shifted by 32
    // would look right.
    if (x == y) return {0xFF8000};
    return {((x / 16 + y / 16) % 2) ? 0x303030u : 0x90C0F0u};
}
// Glyphs 6x10: A full, B its top half, C its two left columns.
Texel Glyph(char c, int x, int y) {
    const bool on = c == 'A' || (c == 'B' && y < 5) || (c == 'C' && x < 2);
    return {0xFFFFFF, on ? 255 : 0};
}

// ---- the atlas: where each pattern is stored ----
struct Place {
    const char* name;
    int x, y, w, h;  // stored rectangle
};
constexpr Place kChecker{"checker", 0, 0, 32, 32};
constexpr Place kStripes{"stripes", 32, 0, 32, 16};
constexpr Place kTurned{"turned", 64, 0, 32, 16};  // Upright, stored a quarter turn anticlockwise
constexpr Place kCircle{"circle", 96, 0, 32, 32};
constexpr Place kFrame{"frame", 64, 32, 24, 24};
constexpr Place kTile{"tile", 0, 64, 64, 64};

GpuBitmap AtlasImage() {
    GpuBitmap b(128, 128);
    // Patterns are given coordinates within their own rectangle; the place in the atlas is added
    // only when the pixel is stored.
    auto put = [&](const Place& p, auto pattern) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const Texel t = pattern(x, y);
                b.setPixel(p.x + x, p.y + y, t.rgb, static_cast<std::uint8_t>(t.alpha));
            }
    };
    put(kChecker, Checker);
    put(kStripes, Stripes);
    // Shown (cx, cy) of 16x32 lies at stored (cy, 15 - cx).
    put(kTurned, [](int sx, int sy) { return Upright(15 - sy, sx); });
    put(kCircle, Circle);
    put(kFrame, Frame);
    put(kTile, Tile);
    return b;
}

std::string AtlasXml() {
    std::string xml = "<TextureAtlas imagePath=\"golden.png\">";
    for (const Place& p : {kChecker, kStripes, kTurned, kCircle, kFrame, kTile}) {
        // Width and height are those of the stored rectangle, so the turned region is listed as
        // 32x16 although it is shown 16x32.
        xml += "<SubTexture name=\"" + std::string(p.name) + "\" x=\"" + std::to_string(p.x) +
               "\" y=\"" + std::to_string(p.y) + "\" width=\"" + std::to_string(p.w) +
               "\" height=\"" + std::to_string(p.h) + "\"" +
               (std::string(p.name) == kTurned.name ? " rotated=\"true\"" : "") + "/>";
    }
    return xml + "</TextureAtlas>";
}

GpuBitmap FontImage() {
    GpuBitmap b(32, 16);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x) {
                const Texel t = Glyph(static_cast<char>('A' + i), x, y);
                // Glyphs start 8 pixels apart, as the x values in kFontXml say, which leaves two
                // columns between them.
                b.setPixel(i * 8 + x, y, t.rgb, static_cast<std::uint8_t>(t.alpha));
            }
    return b;
}

// Reference repeats these metrics as plain numbers: offsets 1 and 2, advance 8, and 2 less between
// A and B.
const char* const kFontXml = R"(<font><info face="Golden" size="10"/>
<common lineHeight="14" base="12" pages="1"/><pages><page id="0" file="golden.png"/></pages>
<chars><char id="65" x="0" y="0" width="6" height="10" xoffset="1" yoffset="2" xadvance="8"/>
<char id="66" x="8" y="0" width="6" height="10" xoffset="1" yoffset="2" xadvance="8"/>
<char id="67" x="16" y="0" width="6" height="10" xoffset="1" yoffset="2" xadvance="8"/></chars>
<kernings><kerning first="65" second="66" amount="-2"/></kernings></font>)";

struct Line {
    const char* text;
    GpuTextLabel::HAlign align;
    int x0;  // where the pen starts in a 120-wide box: the line is 22 wide with A-B, 24 without
    int y;
};
constexpr std::uint32_t kInk = 0xFFE040;
// Start of each line: 0 at the left, (120 - 22) / 2 = 49 for the centred CAB, and 120 - 24 = 96
// for BCA, which has no A-B pair.
const Line kLines[3] = {{"ABC", GpuTextLabel::HAlign::Left, 0, 140},
                        {"CAB", GpuTextLabel::HAlign::Center, 49, 160},
                        {"BCA", GpuTextLabel::HAlign::Right, 96, 180}};

std::shared_ptr<GpuPicture> Picture(const std::shared_ptr<GpuTexture>& t, double x, double y) {
    auto p = std::make_shared<GpuPicture>(t);
    // Without smoothing a pixel shows one texel unmixed, which is what Reference computes.
    p->setSmoothing(false);
    p->setPosition(x, y);
    return p;
}

// ---- the reference painter ----
struct Canvas {
    // Kept as doubles so that layers blended over each other are rounded once, at the end.
    std::vector<double> rgb = std::vector<double>(GoldenScene::WIDTH * GoldenScene::HEIGHT * 3);
    Canvas() {
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = (kClear >> 16) & 0xFF;
            rgb[i + 1] = (kClear >> 8) & 0xFF;
            rgb[i + 2] = kClear & 0xFF;
        }
    }
    // Premultiplied "over" of a straight colour at an alpha.
    void over(int px, int py, std::uint32_t c, double alpha) {
        // Points outside the canvas are dropped here, so callers need not clip.
        if (alpha <= 0 || px < 0 || py < 0 || px >= GoldenScene::WIDTH || py >= GoldenScene::HEIGHT)
            return;
        double* d = &rgb[(static_cast<std::size_t>(py) * GoldenScene::WIDTH + px) * 3];
        const double src[3] = {static_cast<double>((c >> 16) & 0xFF),
                               static_cast<double>((c >> 8) & 0xFF), static_cast<double>(c & 0xFF)};
        for (int k = 0; k < 3; ++k) d[k] = src[k] * alpha + d[k] * (1 - alpha);
    }
    // Calls `at(px, py, centreX, centreY)` for every pixel.
    template <class F>
    void each(F at) {
        for (int py = 0; py < GoldenScene::HEIGHT; ++py)
            for (int px = 0; px < GoldenScene::WIDTH; ++px) at(px, py, px + 0.5, py + 0.5);
    }
};

bool Within(double v, int size) {
    // The end is left out, so shapes that touch share no pixel. Callers test before converting to
    // int, which would turn -0.3 into a valid 0.
    return v >= 0 && v < size;
}

}  // namespace

void GoldenScene::Build(GpuRoot& root) {
    root.setClearColor(kClear);
    std::string error;
    auto atlas = GpuAtlas::Parse(AtlasXml(), GpuTexture::FromBitmap(AtlasImage()), error);
    auto font = GpuBitmapFont::Parse(kFontXml, GpuTexture::FromBitmap(FontImage()), error);
    // Either parser may have failed; the scene is not built with a part missing.
    if (!atlas || !font) throw std::runtime_error("golden scene: " + error);
    GpuFontRegistry::Register("Golden10", font);

    auto turned = Picture(atlas->region("checker"), 70, 70);
    // The pivot is the middle of the 32x32 region and lands on (70,70), so the doubled picture
    // turns about its own centre.
    turned->setPivot(16, 16);
    turned->setScaleX(2);
    turned->setScaleY(2);
    turned->setRotation(kTurn);
    root.addChild(turned);

    auto skewed = Picture(atlas->region("stripes"), 130, 20);
    skewed->setScaleX(2);
    skewed->setScaleY(2);
    skewed->setSkewX(kSkew);
    root.addChild(skewed);

    // The white quad gives the half-transparent checker a known colour to blend with; 208 to 240
    // lies within its 200 to 240.
    root.addChild(std::make_shared<GpuQuad>(40, 40, 0xFFFFFF))->setPosition(200, 20);
    root.addChild(Picture(atlas->region("checker"), 208, 28))->setAlpha(0.5);

    auto upright = Picture(atlas->region("turned"), 260, 20);
    upright->setScaleX(2);
    upright->setScaleY(2);
    root.addChild(upright);

    root.addChild(std::make_shared<GpuQuad>(30, 20, 0x00FF80))->setPosition(300, 20);

    // 64x64 repeated into 200x100 through the corners' texture coordinates.
    const auto* tile = atlas->entry("tile");
    auto tiled = Picture(
        GpuTexture::Region(atlas->texture(), tile->region, false, std::nullopt, true), 10, 140);
    // In units of the tile: 3.125 across is three tiles and 8 pixels, 1.5625 down is one tile and
    // 36 pixels.
    const double u = 200.0 / 64, v = 100.0 / 64;
    tiled->setTexCoords(GpuPicture::TopRight, {u, 0});
    tiled->setTexCoords(GpuPicture::BottomLeft, {0, v});
    tiled->setTexCoords(GpuPicture::BottomRight, {u, v});
    tiled->setWidth(200);
    tiled->setHeight(100);
    root.addChild(tiled);

    for (const Line& line : kLines) {
        // Size 10 is the font's own size, so the glyphs are drawn unscaled.
        auto label = std::make_shared<GpuTextLabel>(120, 14, line.text, "Golden10", 10, kInk);
        label->setHAlign(line.align);
        label->setSmoothing(false);
        label->setPosition(220, line.y);
        root.addChild(label);
    }

    auto slice = std::make_shared<GpuNineSlice>(atlas->region("frame"), GpuRect{8, 8, 8, 8});
    slice->setSmoothing(false);
    // With 8 pixels kept at each end, the middle band grows from 8x8 to 84x24.
    slice->setSize(100, 40);
    slice->setPosition(220, 210);
    root.addChild(slice);

    auto masked = std::make_shared<GpuGroup>();
    masked->setPosition(330, 90);
    masked->addChild(std::make_shared<GpuQuad>(40, 64, 0xFF2020));
    // The two quads meet at x = 40 and together fill 64x64, the size of the doubled circle.
    masked->addChild(std::make_shared<GpuQuad>(24, 64, 0x2040FF))->setX(40);
    auto mask = Picture(atlas->region("circle"), 0, 0);
    mask->setScaleX(2);
    mask->setScaleY(2);
    mask->setVisible(false);
    // As a child of the group the mask shares its coordinates, so its (0,0) is (330,90) on the
    // canvas.
    masked->addChild(mask);
    masked->setMask(mask);
    root.addChild(masked);
}

// Paints back to front in the order in which Build adds its children; where shapes overlap, the
// later one must win in both.
std::vector<std::uint8_t> GoldenScene::Reference() {
    Canvas c;
    auto texel = [&](int px, int py, Texel t, double alpha = 1) {
        c.over(px, py, t.rgb, alpha * t.alpha / 255.0);
    };
    c.each([&](int px, int py, double x, double y) {
        // Turned checker: undo the move, the turn, the scale, the pivot.
        const double dx = x - 70, dy = y - 70;
        // Lengths are halved after turning back. The point 32 out along the turned x axis, about
        // (97.7,86), comes to lx = 32 and ly = 16: the middle of the right edge, just outside.
        const double lx = (std::cos(kTurn) * dx + std::sin(kTurn) * dy) / 2 + 16;
        const double ly = (-std::sin(kTurn) * dx + std::cos(kTurn) * dy) / 2 + 16;
        if (Within(lx, 32) && Within(ly, 32)) texel(px, py, Checker(int(lx), int(ly)));
    });
    c.each([&](int px, int py, double x, double y) {
        // Skewed stripes: the y axis leans by the skew angle.
        const double ly = (y - 20) / (2 * std::cos(kSkew));
        const double lx = (x - 130 + 2 * std::sin(kSkew) * ly) / 2;
        if (Within(lx, 32) && Within(ly, 16)) texel(px, py, Stripes(int(lx), int(ly)));
    });
    c.each([&](int px, int py, double x, double y) {
        // Several shapes share this pass; each pixel still gets them in paint order. Checker
        // yellow over the white gives a red of 240 * 128/255 + 127, about 247.
        if (Within(x - 200, 40) && Within(y - 20, 40)) texel(px, py, {0xFFFFFF});
        // Half alpha, as the vertex colour carries it: 128 of 255.
        if (Within(x - 208, 32) && Within(y - 28, 32))
            texel(px, py, Checker(int(x - 208), int(y - 28)), 128 / 255.0);
        if (Within((x - 260) / 2, 16) && Within((y - 20) / 2, 32))
            texel(px, py, Upright(int((x - 260) / 2), int((y - 20) / 2)));
        if (Within(x - 300, 30) && Within(y - 20, 20)) texel(px, py, {0x00FF80});
        if (Within(x - 10, 200) && Within(y - 140, 100))
            texel(px, py, Tile(int(x - 10) % 64, int(y - 140) % 64));
    });
    for (const Line& line : kLines) {
        double pen = line.x0;
        char previous = 0;
        for (const char* ch = line.text; *ch; ++ch) {
            // For CAB the pen goes 49, 57, then 65 less 2 = 63, and ends at 71: 22 in all.
            if (previous == 'A' && *ch == 'B') pen -= 2;
            const double gx = 220 + pen + 1, gy = line.y + 2;
            c.each([&](int px, int py, double x, double y) {
                if (Within(x - gx, 6) && Within(y - gy, 10)) {
                    const Texel g = Glyph(*ch, int(x - gx), int(y - gy));
                    // The glyphs are white, so tinting them gives the ink itself; only their alpha
                    // is taken from the pattern.
                    c.over(px, py, kInk, g.alpha / 255.0);
                }
            });
            pen += 8;
            previous = *ch;
        }
    }
    c.each([&](int px, int py, double x, double y) {
        const double lx = x - 220, ly = y - 210;
        if (!Within(lx, 100) || !Within(ly, 40)) return;
        // The source column and row of the nine parts: 8 pixels at each end, the
        // middle band of the box showing the middle band of the frame.
        auto source = [](double l, double size) {
            // For a width of 100, 92.5 gives column 16 and 50.5 gives column 8. One column can
            // stand for the whole middle band because the frame is uniform there.
            return l < 8 ? int(l) : l >= size - 8 ? int(l - (size - 24)) : 8;
        };
        texel(px, py, Frame(source(lx, 100), source(ly, 40)));
    });
    c.each([&](int px, int py, double x, double y) {
        const double lx = x - 330, ly = y - 90;
        if (!Within(lx, 64) || !Within(ly, 64)) return;
        // Halved because the mask is drawn at twice its size. Its alpha is 0 or 255, so any
        // threshold in between cuts the same shape.
        if (Circle(int(lx / 2), int(ly / 2)).alpha < 128) return;
        texel(px, py, {lx < 40 ? 0xFF2020u : 0x2040FFu});
    });
    std::vector<std::uint8_t> out(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    for (std::size_t i = 0, j = 0; i < c.rgb.size(); i += 3, j += 4) {
        // Rounded to the nearest value; a plain conversion would cut off the fraction and darken
        // blended pixels.
        for (int k = 0; k < 3; ++k)
            out[j + k] = static_cast<std::uint8_t>(std::lround(c.rgb[i + k]));
        out[j + 3] = 255;
    }
    return out;
}

// Counts pixels, not channels; a channel may be off by the tolerance itself. Both buffers must
// hold whole RGBA pixels in rows of WIDTH. The report is added to, except on a size mismatch, so
// the caller should pass it in empty.
int GoldenScene::Mismatches(const std::vector<std::uint8_t>& actual,
                            const std::vector<std::uint8_t>& expected, int tolerance,
                            std::string& report) {
    if (actual.size() != expected.size()) {
        report = "sizes differ";
        // Every expected pixel counts as wrong, so a buffer of another size does not pass as a
        // match.
        return static_cast<int>(expected.size() / 4);
    }
    int bad = 0;
    for (std::size_t i = 0; i < actual.size(); i += 4) {
        bool differs = false;
        for (int k = 0; k < 4; ++k)
            differs = differs || std::abs(int(actual[i + k]) - int(expected[i + k])) > tolerance;
        if (!differs) continue;
        // Only the first eight are described, but the count goes on to the end.
        if (++bad <= 8) {
            const std::size_t p = i / 4;
            char line[160];
            std::snprintf(line, sizeof line,
                          " (%zu,%zu): got %02x%02x%02x%02x want %02x%02x%02x%02x", p % WIDTH,
                          p / WIDTH, actual[i], actual[i + 1], actual[i + 2], actual[i + 3],
                          expected[i], expected[i + 1], expected[i + 2], expected[i + 3]);
            report += line;
        }
    }
    return bad;
}
