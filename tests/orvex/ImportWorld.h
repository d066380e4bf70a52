/*
 * Gives each test a fresh process state, a display without a surface and known artwork to import
 * against. The same pattern functions paint the atlas and font images and can be called by a test
 * to work out the pixels it expects, so both sides follow a change together. Construction resets
 * the process state, builds the platform and display, registers the artwork and then runs one
 * frame, after which stage() can be used. Teardown disposes the root first and only then clears
 * the importer, the fonts and the rest of the process state.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "orvex/ClipImporter.h"
#include "platform/controls/TouchClaim.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "support/ProcessState.h"

// Imports on a display without a surface whose stage (its root) exists, `width` x
// `height`, with the atlas "import.png" and the bitmap font "Kit10" (face "Kit", size
// 10) registered, both drawn here from the pattern functions below.
class ImportTest : public ::testing::Test {
public:
    using NodePtr = std::shared_ptr<tulvane::platform::gpu::GpuNode>;
    using Phase = tulvane::platform::gpu::GpuTouch::Phase;

    // An atlas region: where it lies in the atlas image and what each texel shows.
    struct Region {
        const char* name;
        int x, y, w, h;
        // Called with texel coordinates counted from the region's own corner, not the atlas's, and
        // returns 0xRRGGBB. MakeAtlas supplies the alpha of 255.
        std::function<std::uint32_t(int, int)> rgb;
    };

    static const std::vector<Region>& Regions() {
        // A static local, so the references RegionNamed hands out stay valid. The rectangles must
        // not overlap and must fit the 128 x 64 image that MakeAtlas paints.
        static const std::vector<Region> regions = {
            {"btnUp", 0, 0, 60, 20,
             [](int x, int y) {
                 // A border two texels wide around a plain middle: in a width of 60, columns 0, 1,
                 // 58 and 59 are border.
                 return (x < 2 || y < 2 || x >= 58 || y >= 18) ? 0x2060C0u : 0x4080FFu;
             }},
            {"btnDown", 60, 0, 60, 20,
             [](int x, int y) {
                 return (x < 2 || y < 2 || x >= 58 || y >= 18) ? 0x103060u : 0x2050A0u;
             }},
            {"track", 0, 20, 100, 8,
             [](int x, int y) { return ((x / 4 + y / 4) % 2) ? 0x404040u : 0x606060u; }},
            // Corners 4 wide; the middle is of one colour, so that stretching it is exact.
            {"fill", 100, 20, 16, 8,
             [](int x, int) { return x < 4     ? 0x00A000u
                                     : x >= 12 ? 0x00E000u
                                               : 0x00FF00u; }},
            {"thumb", 116, 20, 4, 10, [](int, int) { return 0xFFC000u; }},
            {"row", 0, 32, 100, 28, [](int x, int) { return x < 4 ? 0xC04040u : 0xE0E0E0u; }},
            {"dot", 100, 32, 8, 8,
             [](int x, int y) { return (x == 0 || y == 0) ? 0x102060u : 0x20C0FFu; }},
        };
        return regions;
    }
    static const Region& RegionNamed(const std::string& name) {
        for (const Region& r : Regions())
            if (name == r.name) return r;
        // A misspelt name stops the test here instead of comparing against the wrong pattern.
        throw std::invalid_argument(name);
    }
    // Glyph texels of a character: on where (x + y + c) % 3 is not 0; 6 x 10, drawn one
    // to the right and one down from the pen, advancing 8, lines 12 apart.
    static bool GlyphOn(char c, int x, int y) {
        // For 'A' (65), texel (0, 0) gives 65 % 3 = 2 and is on, while (1, 0) gives 66 % 3 = 0 and
        // is off.
        return (x + y + static_cast<unsigned char>(c)) % 3 != 0;
    }

    static std::shared_ptr<tulvane::platform::gpu::GpuAtlas> MakeAtlas() {
        using namespace tulvane::platform::gpu;
        GpuBitmap image(128, 64);
        std::string xml = "<TextureAtlas imagePath=\"import.png\">";
        for (const Region& r : Regions()) {
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) image.setPixel(r.x + x, r.y + y, r.rgb(x, y), 255);
            // Names go into the XML unescaped, so a region name must not hold quotes, ampersands
            // or angle brackets.
            xml += "<SubTexture name=\"" + std::string(r.name) + "\" x=\"" + std::to_string(r.x) +
                   "\" y=\"" + std::to_string(r.y) + "\" width=\"" + std::to_string(r.w) +
                   "\" height=\"" + std::to_string(r.h) + "\"/>";
        }
        std::string error;
        auto atlas = GpuAtlas::Parse(xml + "</TextureAtlas>", GpuTexture::FromBitmap(image), error);
        // Throws because gtest's ASSERT macros cannot be used in a function that returns a value.
        if (!atlas) throw std::runtime_error(error);
        return atlas;
    }

    static std::shared_ptr<tulvane::platform::gpu::GpuBitmapFont> MakeFont() {
        using namespace tulvane::platform::gpu;
        // Sixteen cells of 8 texels fill the width, and the 95 characters from 32 to 126 need six
        // rows of 12, which gives 72.
        GpuBitmap image(128, 72);
        std::string xml =
            "<font><info face=\"Kit\" size=\"10\"/><common lineHeight=\"12\" base=\"10\" "
            "pages=\"1\"/><pages><page id=\"0\" file=\"kit.png\"/></pages><chars>";
        for (int c = 32; c < 127; ++c) {
            // 'A' is the 33rd after the space: column 33 % 16 = 1 and row 33 / 16 = 2, so its cell
            // starts at (8, 24).
            const int x = (c - 32) % 16 * 8, y = (c - 32) / 16 * 12;
            // The space gets no texels but still gets its entry below, so it moves the pen on by 8
            // like the others.
            if (c != ' ')
                for (int py = 0; py < 10; ++py)
                    for (int px = 0; px < 6; ++px)
                        if (GlyphOn(static_cast<char>(c), px, py))
                            image.setPixel(x + px, y + py, 0xFFFFFF, 255);
            xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                   std::to_string(y) +
                   "\" width=\"6\" height=\"10\" xoffset=\"1\" yoffset=\"1\" xadvance=\"8\"/>";
        }
        std::string error;
        auto font =
            GpuBitmapFont::Parse(xml + "</chars></font>", GpuTexture::FromBitmap(image), error);
        if (!font) throw std::runtime_error(error);
        return font;
    }

protected:
    explicit ImportTest(int width = 640, int height = 960)
        : display(nullptr, platform.stage,
                  tulvane::platform::gpu::GpuRect{0, 0, static_cast<double>(width),
                                                  static_cast<double>(height)},
                  nullptr, platform.loop) {
        tulvane::ErrorManager::Get().setDevMode(false);
        tulvane::AtlasManager::AddTextureAtlas("import.png", MakeAtlas());
        tulvane::FontManager::AddFont("Kit10", MakeFont());
        platform.frame();  // the display's root arrives
    }
    ~ImportTest() override {
        // The root is null if it never arrived. The display and platform members are still alive
        // while this body runs.
        if (display.root()) display.root()->dispose();
        tulvane::orvex::ClipImporter::ResetForTests();
        tulvane::platform::gpu::GpuFontRegistry::Clear();
        tulvane::testing::ResetProcessState();
    }

    const std::shared_ptr<tulvane::platform::gpu::GpuRoot>& stage() { return display.root(); }
    void feed(Phase phase, double x, double y) { display.touchInput().feed(0, phase, {x, y}); }
    void tap(double x, double y) {
        feed(Phase::Began, x, y);
        feed(Phase::Ended, x, y);
    }
    // Moves only the display's clock; a test that also needs GameLoop has to update that itself.
    void advance(double seconds) { display.clock().advanceTime(seconds); }

private:
    // Members are initialised in the order they are declared, so this one, standing first, clears
    // leftover state before the platform and display are built. Moved below them, it would reset
    // the state after their construction.
    struct Reset {
        Reset() { tulvane::testing::ResetProcessState(); }
    } reset_;

protected:
    // Must stay above the display, whose constructor is given this platform's stage and loop.
    // Destruction runs in reverse, so the display goes first.
    tulvane::platform::FakePlatform platform;
    tulvane::platform::gpu::GpuDisplay display;
};
