// Text fields without a bitmap font: drawn with the system font of their name and the
// effects of their authored filters. The golden frame is compared with a reference
// painted here with pango and cairo, its glow and shadow worked out pixel by pixel
// with a plain window average (not the painter's passes).
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/clipdata/ClipDataError.h"
#include "orvex/vell/FilterEffect.h"
#include "orvex/vell/FilterParser.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfObject.h"
#include "platform/desktop/HeadlessGlSurface.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuSystemFont.h"
#include "platform/gpu/GpuSystemTextLabel.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;
namespace amf = tulvane::platform::amf;

namespace {

// The stage, the GL surface and the reference share this size, so the drawn frame and the
// reference can be compared byte by byte, and At and the pixel loops index rows with it.
constexpr int kWidth = 200, kHeight = 80;
// Used both as the stage's clear colour and as the backdrop the reference is composed on. Its red
// part, 0x20, also tells bare background from ink in the golden test.
constexpr std::uint32_t kClear = 0x203040;
// The box ends at x 180 and y 56, which leaves more room to every stage edge than the glow (2) and
// the shadow below it (3 + 1 more) can reach.
constexpr int kFieldX = 20, kFieldY = 16, kBoxW = 160, kBoxH = 40;
constexpr double kSize = 24;

// Reference repeats these values as plain numbers (radius 2, strength 2, alpha 1), and the picture
// test expects 2 pixels of room on each side, so a change here must be made there too.
BitmapFilter Glow() {
    return {BitmapFilter::Kind::Glow,
            {{"color", amf::AmfValue::Integer(0xFF2000)},
             {"alpha", amf::AmfValue::Integer(1)},
             {"blurX", amf::AmfValue::Integer(4)},
             {"blurY", amf::AmfValue::Integer(4)},
             {"strength", amf::AmfValue::Integer(2)},
             {"quality", amf::AmfValue::Integer(1)}}};
}
// Strength is left to the reader's default, which the reference takes to be 1. An angle of 90 with
// distance 3 points straight down, since y grows downwards: dx 0, dy 3. The blur of 2 becomes a
// radius of 1.
BitmapFilter DropShadow() {
    return {BitmapFilter::Kind::DropShadow,
            {{"distance", amf::AmfValue::Integer(3)},
             {"angle", amf::AmfValue::Integer(90)},
             {"color", amf::AmfValue::Integer(0x000000)},
             {"alpha", amf::AmfValue::Double(0.75)},
             {"blurX", amf::AmfValue::Integer(2)},
             {"blurY", amf::AmfValue::Integer(2)}}};
}
BitmapFilter Shader() {
    return {BitmapFilter::Kind::Shader, {{"bytecode", amf::AmfValue::String("never run")}}};
}

// A sprite holding one text field of the font, with the filters' data as given.
std::string Symbol(const std::string& font, const std::vector<std::string>& filters) {
    // The data goes into the attribute without escaping, which holds for the letters the tests
    // pass. An empty list leaves out the whole filters element, not just its entries.
    std::string data;
    for (const auto& f : filters) data += "<filter data=\"" + f + "\"/>";
    // The tests find the field under mc0_txtTitle. Text, size, box, position and the colour
    // (16777215 is 0xFFFFFF, white) must agree with what Reference paints.
    return "<clipData frameRate=\"24\"><objects>"
           "<object useMap=\"true\" name=\"mc0\" mappedName=\"mc0\" type=\"sprite\"><children>"
           "<child object=\"1\" name=\"txtTitle\"/></children></object>"
           "<object useMap=\"true\" name=\"txtTitle\" mappedName=\"mc0_txtTitle\" "
           "type=\"textfield\" width=\"" +
           std::to_string(kBoxW) + "\" height=\"" + std::to_string(kBoxH) +
           "\" text=\"Wedding\" font=\"" + font + "\" size=\"" +
           std::to_string(static_cast<int>(kSize)) + "\" color=\"16777215\" align=\"left\">" +
           "<position x=\"" + std::to_string(kFieldX) + "\" y=\"" + std::to_string(kFieldY) +
           "\"/>" + (data.empty() ? "" : "<filters>" + data + "</filters>") +
           "</object></objects><atlases/></clipData>";
}

class SystemTextField : public ImportTest {
protected:
    // The registered filter kinds and the importer's filter reader are shared by the whole
    // process, so they are set up anew for each test; one test takes both away.
    SystemTextField() : ImportTest(kWidth, kHeight) {
        FilterParser::Init();
        ClipImporter::setTextFilterReader(FilterEffect::Read);
    }
    // GL deletions act on the current context, so the surface is made current before the renderer
    // goes. Tests that draw no frame leave both pointers null.
    ~SystemTextField() override {
        if (surface) surface->makeCurrent();
        renderer.reset();
        FilterParser::ResetForTests();
    }

    // A failed import throws through here and leaves tree as it was. The result is null when the
    // field is not a system text label, while parts.at throws if the name is missing.
    std::shared_ptr<GpuSystemTextLabel> importField(const std::string& font,
                                                    const std::vector<std::string>& filters) {
        tree = ClipImporter::importFromXML(Symbol(font, filters), &parts, false);
        if (!tree) return nullptr;
        return std::dynamic_pointer_cast<GpuSystemTextLabel>(parts.at("mc0_txtTitle"));
    }

    ClipImporter::InstanceMap parts;
    // Holds the imported root after importField returns, so that a test can put it on the stage.
    std::shared_ptr<GpuGroup> tree;
    std::unique_ptr<platform::HeadlessGlSurface> surface;
    std::unique_ptr<GpuRenderer> renderer;
};

// ---- the reference ----

struct Plane {
    std::vector<double> r, g, b, a;  // premultiplied, 0..1
    explicit Plane(std::size_t n) : r(n), g(n), b(n), a(n) {}
};

// Shifts and windows may reach past the edges because of this check. Without it, At(v, -1, 5)
// would read index 999, the last pixel of row 4.
double At(const std::vector<double>& v, int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return v[static_cast<std::size_t>(y) * kWidth + x];
}

// The mean over the (2r+1) x (2r+1) window around each pixel, outside counting 0.
std::vector<double> WindowMean(const std::vector<double>& v, int r) {
    // The means go to a new vector; written in place, they would feed into the windows of later
    // pixels.
    std::vector<double> out(v.size());
    // The divisor stays whole at the edges: with r = 1, the corner of a fully opaque plane has 4
    // of 9 pixels inside and gives 4/9.
    const double n = (2.0 * r + 1) * (2.0 * r + 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double sum = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) sum += At(v, x + i, y + j);
            out[static_cast<std::size_t>(y) * kWidth + x] = sum / n;
        }
    return out;
}

// An outer shadow of the colour under what is there.
void ShadowUnder(Plane& p, int dx, int dy, int radius, double strength, double alpha,
                 std::uint32_t rgb) {
    // Only the alpha is shifted and averaged, and all of it before p changes, so the shadow takes
    // the shape of everything present on entry, earlier effects included.
    std::vector<double> moved(p.a.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            moved[static_cast<std::size_t>(y) * kWidth + x] = At(p.a, x - dx, y - dy);
    const auto spread = WindowMean(moved, radius);
    for (std::size_t i = 0; i < p.a.size(); ++i) {
        // The strength is capped before alpha applies: a spread of 0.6 at strength 2 is cut from
        // 1.2 to 1, and alpha 0.75 makes s 0.75. k is the share still uncovered, so a pixel of
        // alpha 0.4 gains 0.75 * 0.6 = 0.45 and ends at 0.85.
        const double s = std::min(1.0, spread[i] * strength) * alpha, k = 1 - p.a[i];
        p.r[i] += ((rgb >> 16) & 0xFF) / 255.0 * s * k;
        p.g[i] += ((rgb >> 8) & 0xFF) / 255.0 * s * k;
        p.b[i] += (rgb & 0xFF) / 255.0 * s * k;
        p.a[i] += s * k;
    }
}

// Paints the text alone on a transparent image, copies it into a Plane, adds both effects under it
// and lays the result over the clear colour. Returns RGBA rows from the top, 200 * 80 * 4 = 64000
// bytes.
std::vector<std::uint8_t> Reference() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey antialiasing gives one coverage value per pixel, which is what the single alpha of
    // Plane can hold; subpixel rendering would differ by channel. Hinting is off so that outlines
    // and advances are not snapped to the pixel grid.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units times PANGO_SCALE, here 24 * 1024, so the result does
    // not depend on a resolution as a size in points would.
    pango_font_description_set_absolute_size(d, kSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, "Wedding", -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, kBoxW * PANGO_SCALE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Pango puts the layout's top left corner at the current point, not its baseline, so the
    // field's own position serves unchanged.
    cairo_move_to(cr, kFieldX, kFieldY);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_destroy(cr);
    // Cairo may still hold drawing back; the pixels may be read directly only after a flush.
    cairo_surface_flush(surface);

    Plane p(static_cast<std::size_t>(kWidth) * kHeight);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A pixel is a 32-bit word in native byte order with alpha on top, already
            // premultiplied, so shifts suffice. The stride counts bytes and may exceed four times
            // the width, hence the byte arithmetic before the cast.
            const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(rows + y * stride)[x];
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            p.a[i] = (px >> 24) / 255.0;
            p.r[i] = ((px >> 16) & 0xFF) / 255.0;
            p.g[i] = ((px >> 8) & 0xFF) / 255.0;
            p.b[i] = (px & 0xFF) / 255.0;
        }
    // rows points into the surface's memory, so this has to wait until the copy is done.
    cairo_surface_destroy(surface);
    // The glow first (a box of 4: 2 either side), then the shadow 3 down (a box of 2).
    ShadowUnder(p, 0, 0, 2, 2, 1, 0xFF2000);
    // This call sees the alpha the glow has added, so text and glow cast the shadow together. In
    // the other order the glow would surround the shadow as well.
    ShadowUnder(p, 0, 3, 1, 1, 0.75, 0x000000);
    std::vector<std::uint8_t> out;
    // The colour is premultiplied, so only the backdrop is weighted: black at alpha 0.5 over 0x40
    // gives 32, and alpha 0 gives back the clear colour exactly.
    auto over = [](double top, double a, std::uint32_t clear) {
        return static_cast<std::uint8_t>(std::lround((top + clear / 255.0 * (1 - a)) * 255));
    };
    for (std::size_t i = 0; i < p.a.size(); ++i) {
        out.push_back(over(p.r[i], p.a[i], (kClear >> 16) & 0xFF));
        out.push_back(over(p.g[i], p.a[i], (kClear >> 8) & 0xFF));
        out.push_back(over(p.b[i], p.a[i], kClear & 0xFF));
        out.push_back(255);
    }
    return out;
}

}  // namespace

// Needs DejaVu Sans and DejaVu Serif installed. The second case shows that the installed face's
// spelling comes back, not the one asked for.
TEST(SystemFont, NamesMapToInstalledFacesOrTheFallback) {
    EXPECT_EQ(GpuSystemFont::Family("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(GpuSystemFont::Family("dejavu serif"), "DejaVu Serif")
        << "names compare without case";
    EXPECT_EQ(GpuSystemFont::Family("Tulvane No Such Face"), GpuSystemFont::kFallback);
    EXPECT_EQ(GpuSystemFont::Family(""), GpuSystemFont::kFallback);
}

TEST_F(SystemTextField, AnImportedTextWithAGlowAndADropShadowDrawsAsPaintedDirectly) {
    std::string error;
    surface = platform::HeadlessGlSurface::Create(kWidth, kHeight, error);
    if (!surface) GTEST_SKIP() << "no headless OpenGL ES 2: " << error;
    renderer = GpuRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
    stage()->setClearColor(kClear);

    auto field = importField("DejaVu Sans",
                             {FilterParser::Encode(Glow()), FilterParser::Encode(DropShadow())});
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->effects().size(), 2u);
    EXPECT_EQ(field->effects()[0].kind, GpuTextEffect::Kind::Glow);
    EXPECT_EQ(field->effects()[1].kind, GpuTextEffect::Kind::DropShadow);
    field->setSmoothing(false);
    stage()->addChild(tree);
    renderer->renderRoot(*stage(), surface->framebuffer(), kWidth, kHeight,
                         GpuRect{0, 0, kWidth, kHeight});
    const auto drawn = surface->readPixels();
    const auto reference = Reference();
    ASSERT_EQ(drawn.size(), reference.size());
    int bad = 0, worst = 0, inked = 0;
    // Compares red, green and blue and leaves the fourth byte out. A pixel counts as bad when its
    // worst channel is off by more than 3 of 255.
    for (std::size_t i = 0; i < drawn.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(drawn[i + k] - reference[i + k]));
        worst = std::max(worst, d);
        if (d > 3) ++bad;
        // Guards against an empty reference, which a blank frame would match. White text and red
        // glow raise the red channel and the black shadow lowers it, so all three can count.
        if (reference[i] != ((kClear >> 16) & 0xFF)) ++inked;
    }
    EXPECT_GT(inked, 500) << "the reference shows the text and its effects";
    // On a mismatch both frames are written to the temporary directory, to be compared by eye.
    if (bad > 0) {
        const auto dir = std::filesystem::temp_directory_path();
        platform::PngCodec::WriteFile((dir / "system-text-golden-frame.png").string(), kWidth,
                                      kHeight, drawn, error);
        platform::PngCodec::WriteFile((dir / "system-text-golden-reference.png").string(), kWidth,
                                      kHeight, reference, error);
    }
    EXPECT_EQ(bad, 0) << "worst difference " << worst;
}

TEST_F(SystemTextField, ThePictureIsPaintedAgainOnlyWhenWhatItShowsChanges) {
    // No face has this name, so the fallback draws the text, and the same name is free to be
    // registered as a bitmap font at the end.
    auto field = importField("Tulvane No Such Face", {FilterParser::Encode(Glow())});
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->drawsWithSystemFont());
    EXPECT_EQ(field->paints(), 0) << "painted when first drawn";
    const auto first = field->picture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(field->paints(), 1);
    EXPECT_EQ(first->width(), kBoxW + 2 * 2) << "the box and the glow's room around it";
    EXPECT_EQ(field->pictureOffset(), -2);

    // Position and alpha concern how the finished picture is placed and blended, and setting an
    // equal text is no change, so the same picture must come back.
    field->picture();
    field->setPosition(5, 7);
    field->setAlpha(0.5);
    field->setText("Wedding");  // the same text
    EXPECT_EQ(field->picture(), first) << "nothing it shows changed";
    EXPECT_EQ(field->paints(), 1);

    struct Change {
        const char* what;
        std::function<void(GpuSystemTextLabel&)> apply;
    };
    // The changes add up on one field: the last repaint shows a green Bouquet of size 30 in a 100
    // x 30 box, without effects.
    const std::vector<Change> changes = {
        {"text", [](GpuSystemTextLabel& f) { f.setText("Bouquet"); }},
        {"size", [](GpuSystemTextLabel& f) { f.setFontSize(30); }},
        {"colour", [](GpuSystemTextLabel& f) { f.setColor(0x00FF00); }},
        {"box", [](GpuSystemTextLabel& f) { f.setSize(100, 30); }},
        {"effects", [](GpuSystemTextLabel& f) { f.setEffects({}); }},
    };
    int paints = 1;
    for (const auto& change : changes) {
        change.apply(*field);
        EXPECT_NE(field->picture(), nullptr);
        // The expected count rises once for each change, from 1 to 6 over the table; the second
        // picture() below must leave it there.
        EXPECT_EQ(field->paints(), ++paints) << change.what;
        field->picture();
        EXPECT_EQ(field->paints(), paints) << change.what << " once";
    }
    // No setting of the label changes here: the release alone has to bring the seventh paint.
    field->picture()->release();
    field->picture();
    EXPECT_EQ(field->paints(), ++paints) << "a released picture is painted again";

    // Once a bitmap font of the name is registered, the field draws with it.
    FontManager::AddFont("Tulvane No Such Face", MakeFont());
    // The existing field switches over without a new import, and with no system font to paint
    // there is no picture.
    EXPECT_FALSE(field->drawsWithSystemFont());
    EXPECT_EQ(field->picture(), nullptr);
}

TEST_F(SystemTextField, FiltersAreReadOnlyForSystemFontsAndBadDataFailsTheImport) {
    // A field with a bitmap font keeps no filters: they are not read at all.
    FontManager::AddFont("Kit", MakeFont());
    // This data has an odd length and letters beyond P, so reading it would fail; that the import
    // succeeds shows it was left alone.
    tree = ClipImporter::importFromXML(Symbol("Kit", {"NOTFILTERDATA"}), &parts, false);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<GpuSystemTextLabel>(parts.at("mc0_txtTitle")), nullptr);
    // Emptied so that the checks after each failed import show that the import itself added
    // nothing.
    parts.clear();

    // Encodes an object of an unknown class and spells each byte as two letters from A to P, high
    // half first: 0x11 becomes BB, 0x0A becomes AK. The unsigned cast keeps bytes above 0x7F from
    // turning negative.
    const std::string unregistered = [] {
        std::string letters;
        for (const char c : amf::AmfEncoder::Encode(
                 amf::AmfValue::Object(amf::AmfObject::Typed("filters::NoSuchFilter", {}))))
            letters += {static_cast<char>('A' + static_cast<unsigned char>(c) / 16),
                        static_cast<char>('A' + static_cast<unsigned char>(c) % 16)};
        return letters;
    }();
    struct Case {
        const char* what;
        std::string data;
        std::string error;
    };
    // Each entry gets past the checks the others fail at: AKZZ has an even length, and the
    // truncated data is 8 valid letters, or 4 bytes, so only decoding can reject it.
    const std::vector<Case> cases = {
        {"odd length", FilterParser::Encode(Glow()) + "A", "odd length"},
        {"letters beyond P", "AKZZ", "outside A to P"},
        {"no typed object", "AC", "no typed object"},  // the value false
        {"truncated", FilterParser::Encode(Glow()).substr(0, 8), "does not decode"},
        {"an unregistered kind", unregistered, "unregistered kind: filters::NoSuchFilter"},
    };
    for (const auto& c : cases) {
        const std::size_t onStage = stage()->numChildren();
        try {
            // A good filter comes first, so the failure strikes with the import under way; parts
            // and stage must still be untouched.
            importField("DejaVu Sans", {FilterParser::Encode(Glow()), c.data});
            ADD_FAILURE() << "no failure for " << c.what;
        } catch (const ClipDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << e.what() << " for " << c.what;
        }
        EXPECT_TRUE(parts.empty()) << c.what;
        EXPECT_EQ(stage()->numChildren(), onStage) << c.what;
    }

    // Without registered kinds, and without a reader, no filter reads.
    FilterParser::ResetForTests();
    EXPECT_THROW(importField("DejaVu Sans", {FilterParser::Encode(Glow())}), ClipDataError);
    // The kinds are registered again so that the missing reader alone can cause the next failure.
    FilterParser::Init();
    ClipImporter::setTextFilterReader(nullptr);
    EXPECT_THROW(importField("DejaVu Sans", {FilterParser::Encode(Glow())}), ClipDataError);
    EXPECT_NE(importField("DejaVu Sans", {}), nullptr) << "a field without filters needs none";
}

TEST_F(SystemTextField, AShaderFilterIsKeptAsDataAndNeverRun) {
    auto field =
        importField("DejaVu Sans", {FilterParser::Encode(Shader()), FilterParser::Encode(Glow())});
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->effects().size(), 2u);
    // A filter that cannot be drawn keeps its place in the list and its name, so the glow stays at
    // index 1.
    EXPECT_EQ(field->effects()[0].kind, GpuTextEffect::Kind::Undrawn);
    EXPECT_EQ(field->effects()[0].name, "filters::ShaderFilter");
    // Drops what the import traced, so that only lines from the two paints below are counted.
    platform.diagnostics.clear();
    ASSERT_NE(field->picture(), nullptr);
    field->setText("again");
    field->picture();
    const auto traced = std::count_if(
        platform.diagnostics.lines.begin(), platform.diagnostics.lines.end(),
        [](const std::string& l) { return l.find("filters::ShaderFilter") != std::string::npos; });
    // Not exactly one, because the single trace may already have been spent before these paints.
    EXPECT_LE(traced, 1) << "traced once in the process at most";
}
