/*
 * Draws a label's text with Pango and Cairo into a texture when no bitmap font serves its name.
 * draw() asks picture() for the texture, and picture() calls paint() when the current Look differs
 * from the painted one or the texture is gone. paint() lays the text out, copies the pixels,
 * applies the effects and records the Look it used. The texture, margin and quads are mutable
 * caches, filled from const methods.
 */
#include "platform/gpu/GpuSystemTextLabel.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gpu/GpuEffectPainter.h"
#include "platform/gpu/GpuRenderer.h"
#include "platform/gpu/GpuSystemFont.h"

namespace tulvane::platform::gpu {

namespace {

// Pictures are capped, so that a box of absurd size asks for no absurd bitmap.
constexpr int kMaxSide = 4096;

// Grey antialiasing without hinting, so that a text looks the same wherever it lies.
PangoLayout* MakeLayout(cairo_t* cr) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_font_options(context, options);
    // The layout has to be told that its context changed, or it may keep results made with the old
    // options.
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(options);
    return layout;
}

// Cairo's premultiplied native-endian ARGB into the bitmap's premultiplied RGBA.
void CopyPixels(cairo_surface_t* surface, GpuBitmap& bitmap) {
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint8_t* out = bitmap.data();
    for (int y = 0; y < bitmap.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + y * stride);
        for (int x = 0; x < bitmap.width(); ++x) {
            // Alpha is the top byte of the word: 0x80402010 is written as the bytes 40, 20, 10,
            // 80.
            const std::uint32_t p = row[x];
            *out++ = static_cast<std::uint8_t>(p >> 16);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p);
            *out++ = static_cast<std::uint8_t>(p >> 24);
        }
    }
}

}  // namespace

void GpuSystemTextLabel::setEffects(std::vector<GpuTextEffect> effects) {
    effects_ = std::move(effects);
    contentChanged();
}

// Gathers what paint() reads, so that comparing two Looks tells whether the picture is stale. The
// values follow the order of Look's fields; text and font are both strings, so swapping them would
// still compile.
GpuSystemTextLabel::Look GpuSystemTextLabel::look() const {
    return Look{text(),  fontName(), fontSize(), boxWidth(), boxHeight(),
                color(), hAlign(),   vAlign(),   wrap(),     effects_};
}

void GpuSystemTextLabel::paint(const Look& l) const {
    ++paints_;
    // pictureOffset() reads this margin, so it is right only after picture() has run.
    margin_ = GpuEffectPainter::Margin(l.effects);
    const int boxW = static_cast<int>(std::ceil(l.boxWidth));
    const int boxH = static_cast<int>(std::ceil(l.boxHeight));
    // A box of 100.4 by 20 with a margin of 6 gives a bitmap of 113 by 32. An empty box without
    // margin still gets one pixel.
    const int w = std::clamp(boxW + 2 * margin_, 1, kMaxSide);
    const int h = std::clamp(boxH + 2 * margin_, 1, kMaxSide);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = MakeLayout(cr);
    // The family as a name, not a description text: style words in it stay part of it.
    PangoFontDescription* face = pango_font_description_new();
    pango_font_description_set_family(face, GpuSystemFont::Family(l.font).c_str());
    // An absolute size is in pixels rather than points, counted in units of PANGO_SCALE; sizes
    // below 1 are drawn at 1.
    pango_font_description_set_absolute_size(face, std::max(1.0, l.size) * PANGO_SCALE);
    pango_layout_set_font_description(layout, face);
    pango_font_description_free(face);
    pango_layout_set_text(layout, l.text.c_str(), -1);
    const PangoAlignment align = l.hAlign == HAlign::Center  ? PANGO_ALIGN_CENTER
                                 : l.hAlign == HAlign::Right ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
    if (l.wrap) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // With a width set, Pango aligns each line within the box itself, which is why x stays 0
        // below.
        pango_layout_set_width(layout, std::max(1, boxW) * PANGO_SCALE);
    }
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Without wrapping the lines align among themselves; the block then in the box.
    double x = 0;
    // A block 60 wide in a box of 100 starts at 20 when centred and at 40 when aligned right; one
    // wider than the box starts at a negative x.
    if (!l.wrap && l.hAlign != HAlign::Left)
        x = (l.boxWidth - logical.width) / (l.hAlign == HAlign::Center ? 2 : 1);
    const double y = l.vAlign == VAlign::Top      ? 0
                     : l.vAlign == VAlign::Center ? (l.boxHeight - logical.height) / 2
                                                  : l.boxHeight - logical.height;
    cairo_set_source_rgb(cr, ((l.rgb >> 16) & 0xFF) / 255.0, ((l.rgb >> 8) & 0xFF) / 255.0,
                         (l.rgb & 0xFF) / 255.0);
    // Whole pixels keep the glyphs from being blurred by a fractional alignment offset.
    cairo_move_to(cr, margin_ + std::round(x), margin_ + std::round(y));
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);

    GpuBitmap bitmap(w, h);
    CopyPixels(surface, bitmap);
    cairo_surface_destroy(surface);
    // Effects run over the whole bitmap, margin included, before it is moved into the texture.
    GpuEffectPainter::Apply(bitmap, l.effects);
    texture_ = GpuTexture::FromBitmap(std::move(bitmap));
    painted_ = l;
}

std::shared_ptr<GpuTexture> GpuSystemTextLabel::picture() const {
    if (!drawsWithSystemFont()) return nullptr;
    Look l = look();
    if (!painted_ || !texture_ || texture_->isReleased() || *painted_ != l) paint(l);
    return texture_;
}

void GpuSystemTextLabel::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    if (!drawsWithSystemFont()) {
        GpuTextLabel::draw(renderer, state);
        return;
    }
    const auto texture = picture();
    // A released texture is replaced without any change of content, so the version alone would not
    // do: the texture is compared as well.
    if (!quads_.madeFor(contentVersion()) || quadsTexture_ != texture.get()) {
        // White, because the picture already carries the text's colour.
        quads_.restart(contentVersion(), 0xFFFFFF, smoothing());
        // Starts at minus the margin, which puts the box's corner, not the bitmap's, at the
        // label's origin.
        quads_.add(GpuRect{pictureOffset(), pictureOffset(), texture->width(), texture->height()},
                   texture.get());
        quadsTexture_ = texture.get();
    }
    renderer.addQuads(state, quads_);
}

}  // namespace tulvane::platform::gpu
