/*
 * Turns a filter, with its settings by name, into the effect that text drawing uses. Of starts
 * from a fresh effect, writes the defaults that belong to the kind, and then lets each setting
 * that is present overwrite its field, so the defaults have to come before the reads. A setting
 * the filter lacks leaves its field as it stood. Read runs FilterParser::Decode first and then
 * takes the same path, so it finds a kind only after FilterParser::Init has registered it.
 */
#include "orvex/vell/FilterEffect.h"

#include <cstdint>

#include "orvex/vell/FilterParser.h"
#include "platform/amf/AmfArray.h"

namespace tulvane::orvex {

namespace {

using Kind = BitmapFilter::Kind;
using Effect = platform::gpu::GpuTextEffect;
namespace amf = platform::amf;

// A view of one filter's settings by name; the type of the output variable picks the conversion.
// It keeps a reference, so the filter must outlive it.
class Settings {
public:
    explicit Settings(const BitmapFilter& filter) : filter_(filter) {}

    // Walks the settings in order, so of two with the same name the first counts.
    const amf::AmfValue* find(std::string_view name) const {
        for (const auto& m : filter_.settings)
            if (m.name == name) return &m.value;
        return nullptr;
    }
    void read(std::string_view name, double& out) const {
        if (const auto* v = find(name)) out = v->number();
    }
    // The cast drops the fraction, so a quality of 2.9 is read as 2.
    void read(std::string_view name, int& out) const {
        if (const auto* v = find(name)) out = static_cast<int>(v->number());
    }
    void read(std::string_view name, bool& out) const {
        if (const auto* v = find(name)) out = v->boolean();
    }
    // Keeps the low 24 bits, the RGB part: 0xFF112233 becomes 0x112233. Going through a signed
    // 64-bit integer lets a negative number wrap, so -1 becomes 0xFFFFFF.
    void read(std::string_view name, std::uint32_t& out) const {
        if (const auto* v = find(name))
            out = static_cast<std::uint32_t>(static_cast<std::int64_t>(v->number())) & 0xFFFFFF;
    }
    // A value that is not a string leaves the default standing.
    void read(std::string_view name, std::string& out) const {
        if (const auto* v = find(name); v && v->string()) out = *v->string();
    }
    // An array replaces the default list as a whole, even when it is empty; any other value leaves
    // the default. Only the dense part is read.
    void read(std::string_view name, std::vector<double>& out) const {
        const auto* v = find(name);
        if (!v || !v->array()) return;
        out.clear();
        for (const auto& n : v->array()->dense) out.push_back(n.number());
    }

private:
    const BitmapFilter& filter_;
};

// The settings every shadow-like kind shares, with that kind's defaults set first.
void ReadShadow(const Settings& s, Effect& e) {
    s.read("color", e.color);
    s.read("alpha", e.alpha);
    s.read("blurX", e.blurX);
    s.read("blurY", e.blurY);
    s.read("strength", e.strength);
    s.read("quality", e.quality);
    s.read("inner", e.inner);
    s.read("knockout", e.knockout);
}

}  // namespace

Effect FilterEffect::Of(const BitmapFilter& filter) {
    const Settings s(filter);
    Effect e;
    switch (filter.kind) {
        case Kind::DropShadow:
            e.kind = Effect::Kind::DropShadow;
            // Stays at 4 only when the filter carries no distance, since the read below overwrites
            // it.
            e.distance = 4;
            ReadShadow(s, e);
            s.read("distance", e.distance);
            s.read("angle", e.angle);
            s.read("hideObject", e.hideObject);
            break;
        case Kind::Glow:
            e.kind = Effect::Kind::Glow;
            // These go in before ReadShadow; set after it, they would overwrite what the filter
            // carries.
            e.color = 0xFF0000;
            e.blurX = e.blurY = 6;
            e.strength = 2;
            ReadShadow(s, e);
            break;
        case Kind::Blur:
            e.kind = Effect::Kind::Blur;
            s.read("blurX", e.blurX);
            s.read("blurY", e.blurY);
            s.read("quality", e.quality);
            break;
        case Kind::ColorMatrix:
            e.kind = Effect::Kind::ColorMatrix;
            // The identity in four rows of five: the ones at indexes 0, 6, 12 and 18 pass each
            // channel through, and the fifth column adds nothing. A filter without a matrix
            // therefore changes no colour.
            e.matrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
            s.read("matrix", e.matrix);
            break;
        case Kind::Convolution:
            e.kind = Effect::Kind::Convolution;
            e.alpha = 0;
            s.read("matrixX", e.matrixX);
            s.read("matrixY", e.matrixY);
            s.read("matrix", e.matrix);
            s.read("divisor", e.divisor);
            s.read("bias", e.bias);
            s.read("preserveAlpha", e.preserveAlpha);
            s.read("clamp", e.clamp);
            s.read("color", e.color);
            s.read("alpha", e.alpha);
            break;
        case Kind::Bevel:
            e.kind = Effect::Kind::Bevel;
            e.distance = 4;
            s.read("distance", e.distance);
            s.read("angle", e.angle);
            s.read("highlightColor", e.highlightColor);
            s.read("highlightAlpha", e.highlightAlpha);
            // The bevel's shadow uses the effect's general colour and alpha, while the highlight
            // has fields of its own.
            s.read("shadowColor", e.color);
            s.read("shadowAlpha", e.alpha);
            s.read("blurX", e.blurX);
            s.read("blurY", e.blurY);
            s.read("strength", e.strength);
            s.read("quality", e.quality);
            s.read("type", e.bevelType);
            s.read("knockout", e.knockout);
            break;
        case Kind::DisplacementMap:
        case Kind::GradientBevel:
        case Kind::GradientGlow:
        case Kind::Shader:
            // None of the settings are carried over; the alias is all that tells which kind it
            // was.
            e.kind = Effect::Kind::Undrawn;
            e.name = FilterParser::Alias(filter.kind);
            break;
    }
    return e;
}

Effect FilterEffect::Read(std::string_view data) {
    return Of(FilterParser::Decode(data));
}

}  // namespace tulvane::orvex
