/*
 * Paints text effects on the CPU, on a floating-point copy of the bitmap. Apply loads the
 * premultiplied bytes into a Canvas, runs the effects on it in list order and converts back to
 * bytes once at the end. Shadows, glows and bevels blur a separate plane of alpha with BlurPlane,
 * turn it into colour and combine that with the pixels; a plain blur sends the four channels
 * through the same BlurPlane. The canvas does not grow, so room for the spread has to be in the
 * bitmap beforehand, as Margin computes it.
 */
#include "platform/gpu/GpuEffectPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "platform/runtime/Runtime.h"

namespace tulvane::platform::gpu {

namespace {

using Kind = GpuTextEffect::Kind;

// With these caps a blur box reaches at most 127 pixels to each side, and a convolution reads at
// most 15 * 15 = 225 pixels for one output pixel.
constexpr double kMaxBlur = 255;
constexpr int kMaxQuality = 15;
constexpr double kMaxDistance = 255;
constexpr int kMaxMargin = 256;
constexpr int kMaxKernel = 15;

// Premultiplied colour, 0..1 a channel.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

// A working copy in floats, so that stacked effects do not round to bytes in between. Rows follow
// each other without padding: pixel (x, y) is at y * width + x.
class Canvas {
public:
    explicit Canvas(const GpuBitmap& bitmap)
        : width(bitmap.width()), height(bitmap.height()), pixels(Size()) {
        const std::uint8_t* p = bitmap.data();
        for (Pixel& px : pixels) {
            px = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
            p += 4;
        }
    }
    std::size_t Size() const { return static_cast<std::size_t>(width) * height; }
    // The bitmap must have the canvas's size, because the canvas's pixel count decides how much is
    // written.
    void writeTo(GpuBitmap& bitmap) const {
        std::uint8_t* p = bitmap.data();
        auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        for (const Pixel& px : pixels) {
            const std::uint8_t a = byte(px.a);
            // Colour is held to alpha after rounding, which keeps the result valid as
            // premultiplied: red 0.9 at alpha 0.5 is written as 128 and 128.
            p[0] = std::min(byte(px.r), a);
            p[1] = std::min(byte(px.g), a);
            p[2] = std::min(byte(px.b), a);
            p[3] = a;
            p += 4;
        }
    }
    // Outside the canvas is transparent, so callers can read at shifted positions without checking
    // bounds.
    Pixel at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    std::vector<float> alpha() const {
        std::vector<float> out(Size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = pixels[i].a;
        return out;
    }

    // The order of these fields matters: the constructor sizes pixels from width and height, which
    // must be initialised before it.
    int width, height;
    std::vector<Pixel> pixels;
};

// Half the blur size, rounded down: 5 gives 2, and anything below 2 gives 0, which BlurPlane takes
// as no blur along that axis.
int Radius(double blur) {
    return static_cast<int>(std::clamp(blur, 0.0, kMaxBlur) / 2);
}
// A quality of 0 or less still makes one pass.
int Passes(int quality) {
    return std::clamp(quality, 1, kMaxQuality);
}
double Distance(double distance) {
    return std::clamp(distance, -kMaxDistance, kMaxDistance);
}

// One pass of a box average along a line of `n` values `stride` apart; outside is 0.
void BoxLine(float* line, int n, std::size_t stride, int radius, std::vector<float>& scratch) {
    scratch.assign(static_cast<std::size_t>(n), 0);
    const float window = static_cast<float>(2 * radius + 1);
    double sum = 0;
    // Loads the first radius values; each step below then adds the value entering the window on
    // the right and drops the one leaving on the left.
    for (int i = 0; i < std::min(radius, n); ++i) sum += line[i * stride];
    for (int i = 0; i < n; ++i) {
        if (i + radius < n) sum += line[(i + radius) * stride];
        if (i - radius - 1 >= 0) sum -= line[(i - radius - 1) * stride];
        // Results go to scratch because later steps still subtract the old values from the line.
        scratch[static_cast<std::size_t>(i)] = static_cast<float>(sum / window);
    }
    for (int i = 0; i < n; ++i) line[i * stride] = scratch[static_cast<std::size_t>(i)];
}

// Box-blurs a plane of width x height values in place.
void BlurPlane(std::vector<float>& plane, int width, int height, double blurX, double blurY,
               int quality) {
    // A box average splits into a run along the rows and one along the columns. With the sliding
    // sum, the cost of a pass does not grow with the radius; repeating passes makes the falloff
    // smoother.
    const int rx = Radius(blurX), ry = Radius(blurY);
    std::vector<float> scratch;
    for (int pass = 0; pass < Passes(quality); ++pass) {
        if (rx > 0)
            for (int y = 0; y < height; ++y)
                BoxLine(plane.data() + static_cast<std::size_t>(y) * width, width, 1, rx, scratch);
        if (ry > 0)
            for (int x = 0; x < width; ++x)
                BoxLine(plane.data() + x, height, static_cast<std::size_t>(width), ry, scratch);
    }
}

// The alpha of the canvas moved by (dx, dy) whole pixels; outside reads as `outside`.
std::vector<float> MovedAlpha(const Canvas& c, int dx, int dy, bool inverse) {
    std::vector<float> out(c.Size());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Reading at x - dx moves the shape by +dx. Outside the canvas alpha is 0, so the
            // inverse there is 1.
            const float a = c.at(x - dx, y - dy).a;
            out[static_cast<std::size_t>(y) * c.width + x] = inverse ? 1 - a : a;
        }
    return out;
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and ignores higher bits.
// 0xFF0000 with amount 0.5 gives red 0.5 at alpha 0.5, already premultiplied.
Pixel Coloured(std::uint32_t rgb, float amount) {
    return {((rgb >> 16) & 0xFF) / 255.0f * amount, ((rgb >> 8) & 0xFF) / 255.0f * amount,
            (rgb & 0xFF) / 255.0f * amount, amount};
}

// Source-over for premultiplied colour: a top of alpha 0.5 lets half of what is below through, and
// over an opaque pixel the result stays opaque.
Pixel Over(const Pixel& top, const Pixel& below) {
    const float k = 1 - top.a;
    return {top.r + below.r * k, top.g + below.g * k, top.b + below.b * k, top.a + below.a * k};
}

Pixel Scaled(const Pixel& p, float k) {
    return {p.r * k, p.g * k, p.b * k, p.a * k};
}

// The angle is in degrees, and a positive one turns from +x towards +y. Distance 4 at 45 degrees
// gives 2.83 on each axis, rounded to (3, 3). A negative distance points the opposite way.
std::array<int, 2> Offset(double distance, double angle) {
    const double d = Distance(distance), rad = angle * std::numbers::pi / 180;
    return {static_cast<int>(std::lround(std::cos(rad) * d)),
            static_cast<int>(std::lround(std::sin(rad) * d))};
}

// Serves both shadow and glow; a glow is a shadow that is not moved. The plane of amounts is
// finished before any pixel changes, so the loop can overwrite the canvas in place.
void Shadow(Canvas& c, const GpuTextEffect& e, bool moved) {
    const auto [dx, dy] = moved ? Offset(e.distance, e.angle) : std::array<int, 2>{0, 0};
    std::vector<float> amount = MovedAlpha(c, dx, dy, e.inner);
    BlurPlane(amount, c.width, c.height, e.blurX, e.blurY, e.quality);
    const auto strength = static_cast<float>(std::max(0.0, e.strength));
    const auto alpha = static_cast<float>(std::clamp(e.alpha, 0.0, 1.0));
    for (std::size_t i = 0; i < c.pixels.size(); ++i) {
        Pixel& p = c.pixels[i];
        // Strength is capped before alpha applies: a blurred amount of 0.4 at strength 2 gives
        // 0.8, and alpha 0.5 makes it 0.4. Strength can therefore harden the edge but not exceed
        // the effect's alpha.
        const Pixel shadow = Coloured(e.color, std::min(1.0f, amount[i] * strength) * alpha);
        // The inner case is tested first and knockout next, so hideObject counts only for an outer
        // effect without knockout.
        if (e.inner) {
            const Pixel inside = Scaled(shadow, p.a);
            p = e.knockout ? inside : Over(inside, p);
        } else if (e.knockout) {
            p = Scaled(shadow, 1 - p.a);
        } else {
            p = e.hideObject ? shadow : Over(p, shadow);
        }
    }
}

// Blurring premultiplied channels with the same weights keeps colour from bleeding out of
// transparent pixels and keeps colour in proportion to alpha.
void Blur(Canvas& c, const GpuTextEffect& e) {
    std::vector<float> plane(c.Size());
    for (float Pixel::*channel : {&Pixel::r, &Pixel::g, &Pixel::b, &Pixel::a}) {
        for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = c.pixels[i].*channel;
        BlurPlane(plane, c.width, c.height, e.blurX, e.blurY, e.quality);
        for (std::size_t i = 0; i < plane.size(); ++i) c.pixels[i].*channel = plane[i];
    }
}

void ColourMatrix(Canvas& c, const GpuTextEffect& e) {
    // Four rows of five: factors for red, green, blue and alpha, then an offset. A matrix of
    // another size leaves the canvas as it is.
    if (e.matrix.size() != 20) return;
    const auto& m = e.matrix;
    for (Pixel& p : c.pixels) {
        // Undoes the premultiplication; a fully transparent pixel has no colour to recover and
        // enters as black.
        const float k = p.a > 0 ? 1 / p.a : 0;
        const std::array<double, 4> in = {p.r * k, p.g * k, p.b * k, p.a};
        std::array<double, 4> out{};
        for (std::size_t row = 0; row < 4; ++row) {
            // Offsets are on a 0..255 scale, so 51 adds 0.2. An offset in the alpha row can make
            // transparent pixels visible, the margin included.
            double v = m[row * 5 + 4] / 255;
            for (std::size_t col = 0; col < 4; ++col) v += m[row * 5 + col] * in[col];
            out[row] = std::clamp(v, 0.0, 1.0);
        }
        const auto a = static_cast<float>(out[3]);
        p = {static_cast<float>(out[0]) * a, static_cast<float>(out[1]) * a,
             static_cast<float>(out[2]) * a, a};
    }
}

void Convolution(Canvas& c, const GpuTextEffect& e) {
    const int mx = e.matrixX, my = e.matrixY;
    // The sides are checked before they are multiplied, so the product stays small. A kernel that
    // fails leaves the canvas as it is.
    if (mx < 1 || my < 1 || mx > kMaxKernel || my > kMaxKernel ||
        e.matrix.size() != static_cast<std::size_t>(mx * my))
        return;
    // A divisor of 0 counts as 1, which avoids dividing by zero.
    const double divisor = e.divisor == 0 ? 1 : e.divisor;
    const auto bias = static_cast<float>(e.bias / 255);
    const Pixel edge = Coloured(e.color, static_cast<float>(std::clamp(e.alpha, 0.0, 1.0)));
    // Neighbours must be read as they were before this effect, while results are written into c.
    const Canvas source = c;
    auto read = [&](int x, int y) {
        if (e.clamp)
            return source.at(std::clamp(x, 0, c.width - 1), std::clamp(y, 0, c.height - 1));
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) return edge;
        return source.at(x, y);
    };
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < my; ++j)
                for (int i = 0; i < mx; ++i) {
                    const double w = e.matrix[static_cast<std::size_t>(j * mx + i)];
                    // Centres the kernel on the pixel: a side of 3 reads offsets -1 to 1, and an
                    // even side of 4 reads -2 to 1.
                    const Pixel p = read(x + i - mx / 2, y + j - my / 2);
                    r += w * p.r;
                    g += w * p.g;
                    b += w * p.b;
                    a += w * p.a;
                }
            Pixel& out = c.pixels[static_cast<std::size_t>(y) * c.width + x];
            // With preserveAlpha the pixel keeps its alpha and the weighted alpha sum goes unused.
            const float na = e.preserveAlpha
                                 ? out.a
                                 : std::clamp(static_cast<float>(a / divisor) + bias, 0.0f, 1.0f);
            auto channel = [&](double v) {
                // The upper limit is the new alpha, not 1, so the result stays valid as
                // premultiplied colour.
                return std::clamp(static_cast<float>(v / divisor) + bias, 0.0f, na);
            };
            out = {channel(r), channel(g), channel(b), na};
        }
}

void Bevel(Canvas& c, const GpuTextEffect& e) {
    std::vector<float> amount = c.alpha();
    BlurPlane(amount, c.width, c.height, e.blurX, e.blurY, e.quality);
    // Half the distance, because the slope below reads this far to both sides of the pixel.
    const auto [dx, dy] = Offset(e.distance / 2, e.angle);
    auto read = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0.0f;
        return amount[static_cast<std::size_t>(y) * c.width + x];
    };
    const auto strength = static_cast<float>(std::max(0.0, e.strength));
    const auto lit = static_cast<float>(std::clamp(e.highlightAlpha, 0.0, 1.0));
    const auto shaded = static_cast<float>(std::clamp(e.alpha, 0.0, 1.0));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            Pixel& p = c.pixels[static_cast<std::size_t>(y) * c.width + x];
            // The side facing the light has less of the shape towards the light.
            const float slope = read(x + dx, y + dy) - read(x - dx, y - dy);
            // With dx 2 and dy 0, a left edge reads 1 on its right and 0 on its left: slope 1, so
            // it is lit. A right edge gives -1 and is shaded. At most one of the two values is
            // above 0.
            const float light = std::clamp(slope * strength, 0.0f, 1.0f);
            const float shade = std::clamp(-slope * strength, 0.0f, 1.0f);
            // Confines the effect to outside the shape, to everywhere or to inside it; a type
            // other than outer or full counts as inside.
            const float where = e.bevelType == "outer" ? 1 - p.a : e.bevelType == "full" ? 1 : p.a;
            const Pixel edges = Over(Coloured(e.highlightColor, light * lit * where),
                                     Coloured(e.color, shade * shaded * where));
            if (e.knockout)
                p = edges;
            else
                p = e.bevelType == "outer" ? Over(p, edges) : Over(edges, p);
        }
}

void Skip(const GpuTextEffect& e) {
    static std::set<std::string> traced;
    // insert reports true only for a name not yet in the set, which limits the trace to the first
    // time.
    if (traced.insert(e.name).second)
        Runtime::diagnostics().trace("Text effect not drawn: " + e.name);
}

}  // namespace

// Adds the effects up, since each one spreads what the ones before it made. A shadow with blur 8,
// quality 2 and distance 4 needs 4 * 2 + 4 = 12 pixels.
int GpuEffectPainter::Margin(const std::vector<GpuTextEffect>& effects) {
    int margin = 0;
    for (const auto& e : effects) {
        // Each pass spreads by the radius again, and the larger axis serves for all sides.
        const int blur = std::max(Radius(e.blurX), Radius(e.blurY)) * Passes(e.quality);
        switch (e.kind) {
            case Kind::DropShadow:
                margin += blur + static_cast<int>(std::ceil(std::abs(Distance(e.distance))));
                break;
            case Kind::Glow:
            case Kind::Blur:
                margin += blur;
                break;
            case Kind::Bevel:
                margin += blur + static_cast<int>(std::ceil(std::abs(Distance(e.distance)) / 2));
                break;
            case Kind::Convolution:
                // A kernel reaches half its longer side: 2 pixels for a side of 5.
                margin += std::clamp(std::max(e.matrixX, e.matrixY), 0, kMaxKernel) / 2;
                break;
            case Kind::ColorMatrix:
            case Kind::Undrawn:
                break;
        }
    }
    // The cap applies to the sum, so a long list or a wide blur repeated many times can be cut off
    // at the bitmap's edge.
    return std::min(margin, kMaxMargin);
}

void GpuEffectPainter::Apply(GpuBitmap& bitmap, const std::vector<GpuTextEffect>& effects) {
    // Returning here leaves the bytes exactly as they were, without a trip through floats.
    if (bitmap.empty() || effects.empty()) return;
    Canvas canvas(bitmap);
    for (const auto& e : effects) {
        switch (e.kind) {
            case Kind::DropShadow:
                Shadow(canvas, e, true);
                break;
            case Kind::Glow:
                Shadow(canvas, e, false);
                break;
            case Kind::Blur:
                Blur(canvas, e);
                break;
            case Kind::ColorMatrix:
                ColourMatrix(canvas, e);
                break;
            case Kind::Convolution:
                Convolution(canvas, e);
                break;
            case Kind::Bevel:
                Bevel(canvas, e);
                break;
            case Kind::Undrawn:
                Skip(e);
                break;
        }
    }
    canvas.writeTo(bitmap);
}

}  // namespace tulvane::platform::gpu
